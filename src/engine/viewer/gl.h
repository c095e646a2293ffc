#pragma once
// The OpenGL declarations the viewer's .cpp files use: core 3.3 entry points, resolved by
// the system's libGL. Include only from .cpp files.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
