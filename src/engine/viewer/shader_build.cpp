#include "engine/viewer/shader_build.h"

#include <array>
#include <vector>

namespace engine {
namespace {

GLuint compile(GLenum kind, const std::vector<const char*>& parts, std::string& error) {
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
