#pragma once
// Compiles and links the viewer's GLSL programs; the reason goes to `error` when they fail.
#include <initializer_list>
#include <string>

#include "engine/viewer/gl.h"

namespace engine {

// 0 on failure. A fragment shader given in parts is joined in order (a "#version" line
// first, then shared code such as kShadingGlsl, then the shader's own). Sources are written
// for desktop GL 3.3 core; their "#version" line is replaced by the current context's
// (gl_api.h), so GLSL must stay within what GLSL ES 3.00 also accepts: no implicit int to
// float conversions, and precision left to the prelude.
GLuint link_program(const char* vertex, const char* fragment, std::string& error);
GLuint link_program(const char* vertex, std::initializer_list<const char*> fragment, std::string& error);

}  // namespace engine
