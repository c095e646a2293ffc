/*
 * Loads pictures into GL textures on first request and hands out the same texture from then on.
 * get looks in loaded_, reads the PNG under root_ if the path is new, and returns a one-pixel
 * fallback when there is nothing to show. set_root empties that cache, while set_anisotropy
 * updates the textures already in it.
 */
#include "engine/viewer/surface_textures.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/png_file.h"
#include "engine/viewer/gl_api.h"

namespace engine {
namespace {

GLuint one_pixel(const uint8_t rgba[4]) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return t;
}

}  // namespace

SurfaceTextures::SurfaceTextures() {
  const uint8_t white[4] = {255, 255, 255, 255};
  // With the usual 2c - 1 decoding, 128 of 255 comes to about 0.004 and 255 to 1, so the normal is
  // very nearly (0, 0, 1).
  const uint8_t flat[4] = {128, 128, 255, 255};  // straight out of the surface
  white_ = one_pixel(white);
  flat_ = one_pixel(flat);
  // The limit may only be queried where the extension exists; otherwise driver_anisotropy_ stays 1
  // and the parameter is never set.
  if (gl_has_extension("GL_EXT_texture_filter_anisotropic") || gl_has_extension("GL_ARB_texture_filter_anisotropic")) {
    GLfloat most = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    driver_anisotropy_ = std::max(float(most), 1.0f);
  }
}

// Floors seen at a low angle blur to mush with mipmaps alone; anisotropy keeps the planks'
// grain, at a cost: on a software renderer it is most of what the pictures cost.
void SurfaceTextures::set_anisotropy(int most) {
  // With a driver limit of 8, a request for 16 becomes 8 and one for 0 becomes 1.
  const float a = std::clamp(float(most), 1.0f, driver_anisotropy_);
  if (a == anisotropy_) return;
  anisotropy_ = a;
  if (driver_anisotropy_ <= 1) return;
  for (auto& [path, e] : loaded_) {
    if (!e.id) continue;
    glBindTexture(GL_TEXTURE_2D, e.id);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

SurfaceTextures::~SurfaceTextures() {
  for (auto& [path, e] : loaded_) {
    if (e.id) glDeleteTextures(1, &e.id);
  }
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &flat_);
}

void SurfaceTextures::set_root(const std::string& content_root) {
  // Dropping the entries also forgets failed reads, so those paths are tried again under the new
  // folder. Texture ids returned by get before the change are no longer valid.
  if (content_root == root_) return;
  for (auto& [path, e] : loaded_) {
    if (e.id) glDeleteTextures(1, &e.id);
  }
  loaded_.clear();
  root_ = content_root;
}

GLuint SurfaceTextures::get(std::string_view path, Kind kind) {
  if (path.empty()) return fallback(kind);
  auto it = loaded_.find(path);
  // The entry is made before the read so that a failure can be remembered in it. The key is the
  // path alone: `kind` affects only the fallback, and both kinds share one texture for the same
  // path.
  if (it == loaded_.end()) it = loaded_.emplace(std::string(path), Entry{}).first;
  Entry& e = it->second;
  if (e.id) return e.id;
  if (e.failed) return fallback(kind);
  RgbaImage img;
  std::string error;
  if (!read_png((std::filesystem::path(root_) / std::string(path)).string(), img, error)) {
    log_warningf("The viewer cannot read texture '{}' ({}); the surface is drawn without it", path, error);
    e.failed = true;
    return fallback(kind);
  }
  glGenTextures(1, &e.id);
  glBindTexture(GL_TEXTURE_2D, e.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (driver_anisotropy_ > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
  glBindTexture(GL_TEXTURE_2D, 0);
  return e.id;
}

}  // namespace engine
