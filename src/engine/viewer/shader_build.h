#pragma once
// Compiles and links the viewer's GLSL programs; the reason goes to `error` when they fail.
#include <initializer_list>
#include <string>

#include "engine/viewer/gl.h"

namespace engine {

// 0 on failure. A fragment shader given in parts is joined in order (a "#version" line
// first, then shared code such as kShadingGlsl, then the shader's own).
GLuint link_program(const char* vertex, const char* fragment, std::string& error);
GLuint link_program(const char* vertex, std::initializer_list<const char*> fragment, std::string& error);

}  // namespace engine
