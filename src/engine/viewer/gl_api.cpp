/*
 * Answers what the renderer must know about the GL context to share one source between desktop GL
 * and GL ES. The API is read from the version string, and the HDR format follows from the API and
 * the extension list. The context queries need a context current on the calling thread.
 */
#include "engine/viewer/gl_api.h"

#include <cstring>

#include "engine/viewer/gl.h"

namespace engine {

bool parse_gl_api(std::string_view text, GlApi& out) {
  if (text == "desktop") {
    out = GlApi::Desktop;
  } else if (text == "es") {
    out = GlApi::Es;
  } else {
    return false;
  }
  return true;
}

const char* gl_api_name(GlApi api) { return api == GlApi::Es ? "es" : "desktop"; }

GlApi current_gl_api() {
  // A null version string counts as desktop.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::strncmp(version, "OpenGL ES", 9) == 0 ? GlApi::Es : GlApi::Desktop;
}

const std::string& glsl_prelude(GlApi api) {
  static const std::string desktop = "#version 330 core\n";
  static const std::string es =
      "#version 300 es\n"
      "precision highp float;\n"
      "precision highp int;\n"
      "precision highp sampler2D;\n"
      "precision highp sampler2DShadow;\n";
  return api == GlApi::Es ? es : desktop;
}

// Walks the extensions by index, since a core profile no longer offers them as one string.
bool gl_has_extension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}

HdrFormat current_hdr_format() {
  if (current_gl_api() == GlApi::Desktop || gl_has_extension("GL_EXT_color_buffer_float")) {
    return {GL_RGBA16F, GL_FLOAT, true};
  }
  return {GL_RGBA8, GL_UNSIGNED_BYTE, false};
}

}  // namespace engine
