#pragma once
// The pictures materials put on the viewer's shapes (a material's "_MainTex" and "_BumpMap"),
// read from the content folder on first use, kept on the GPU with mipmaps and repeating, so
// shapes can tile them by their size in metres. A picture that cannot be read is said once
// and drawn as the plain fallback (white, or a flat normal). Needs a current OpenGL context.
#include <map>
#include <string>
#include <string_view>

#include "engine/viewer/gl.h"

namespace engine {

class SurfaceTextures {
 public:
  SurfaceTextures();
  ~SurfaceTextures();
  SurfaceTextures(const SurfaceTextures&) = delete;
  SurfaceTextures& operator=(const SurfaceTextures&) = delete;

  // Pictures are looked for under this folder; a new folder drops what was loaded.
  void set_root(const std::string& content_root);

  // How many reads a texture may take along a surface seen edge-on (the quality level's
  // `texture_anisotropy`, within what the driver allows); the loaded pictures follow at once.
  void set_anisotropy(int most);

  enum class Kind { BaseColor, Normal };
  // The texture of the picture at `path` (relative to the content folder), or the kind's
  // fallback for an empty path or an unreadable picture.
  GLuint get(std::string_view path, Kind kind);
  GLuint fallback(Kind kind) const { return kind == Kind::BaseColor ? white_ : flat_; }

 private:
  struct Entry {
    GLuint id = 0;
    bool failed = false;
  };
  std::string root_;
  std::map<std::string, Entry, std::less<>> loaded_;
  GLuint white_ = 0, flat_ = 0;
  float driver_anisotropy_ = 1;  // what the driver allows
  float anisotropy_ = 1;         // what the pictures use
};

}  // namespace engine
