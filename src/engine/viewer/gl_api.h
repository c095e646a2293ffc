#pragma once
// Which OpenGL the viewer draws with: desktop GL 3.3 core, or GL ES 3.0 as phones have. The
// renderer keeps one source for both; what differs (the GLSL version line and precision, the
// colour format of the HDR targets) is asked of the current context here.
#include <string>
#include <string_view>

namespace engine {

enum class GlApi { Desktop, Es };

// "desktop" or "es"; false for any other text.
bool parse_gl_api(std::string_view text, GlApi& out);
const char* gl_api_name(GlApi api);

// The API of the context current on this thread (GL_VERSION starts "OpenGL ES" on GL ES).
GlApi current_gl_api();

// Whether the current context names the extension `name` (e.g. "GL_EXT_texture_filter_anisotropic").
bool gl_has_extension(const char* name);

// The lines a shader of the current API starts with: its "#version" and, on GL ES, the
// default precisions (high, including the shadow sampler, which has no default at all).
const std::string& glsl_prelude(GlApi api);

// The colour format of the renderer's HDR targets: half floats where the context can render
// into them (always on desktop GL; on GL ES only with EXT_color_buffer_float), else 8 bits a
// channel, which clamps highlights at white (bloom then has less to work with).
struct HdrFormat {
  int internal_format = 0;  // a GLenum
  int type = 0;             // the pixel type its (empty) upload names
  bool is_float = false;
};
HdrFormat current_hdr_format();

}  // namespace engine
