/*
 * Turns GLSL source into a linked program for whichever GL flavour is current. link_program sends
 * both stages through compile, which has for_current_api swap the version line first; a failure at
 * any step deletes what was made so far, puts the log in `error` and returns 0.
 */
#include "engine/viewer/shader_build.h"

#include <array>
#include <cstring>
#include <vector>

#include "engine/viewer/gl_api.h"

namespace engine {
namespace {

// The sources are written with the desktop version line; it gives way to the current API's
// prelude, so one source serves desktop GL and GL ES.
std::vector<const char*> for_current_api(std::vector<const char*> parts) {
  // Just the first part is checked. The version line is dropped by pointing past its newline, so
  // the text itself stays in the caller's strings.
  if (!parts.empty() && std::strncmp(parts[0], "#version", 8) == 0) {
    const char* end = std::strchr(parts[0], '\n');
    parts[0] = end ? end + 1 : "";
  }
  parts.insert(parts.begin(), glsl_prelude(current_gl_api()).c_str());
  return parts;
}

GLuint compile(GLenum kind, const std::vector<const char*>& written, std::string& error) {
  const std::vector<const char*> parts = for_current_api(written);
  GLuint s = glCreateShader(kind);
  glShaderSource(s, GLsizei(parts.size()), parts.data(), nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  std::array<char, 2048> log{};
  glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
  error = std::string("a viewer shader does not compile: ") + log.data();
  glDeleteShader(s);
  return 0;
}

}  // namespace

GLuint link_program(const char* vertex, const char* fragment, std::string& error) {
  // The braces select the initializer_list overload; a bare `fragment` would make this function
  // call itself.
  return link_program(vertex, {fragment}, error);
}

GLuint link_program(const char* vertex, std::initializer_list<const char*> fragment, std::string& error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, {vertex}, error);
  if (!vs) return 0;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, std::vector<const char*>(fragment), error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them once the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  std::array<char, 2048> log{};
  glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
  error = std::string("a viewer shader program does not link: ") + log.data();
  glDeleteProgram(p);
  return 0;
}

}  // namespace engine
