#pragma once
// Shadow maps: the shadowed lights of a frame each get views in one depth atlas (a spot or
// directional light one, a point light six, one per cube face), drawn from the light by the
// caller's caster pass. The shading side reads them with a softened (PCF) comparison.
// A view is kept from frame to frame while its light stays where it was and its casters keep
// their digest: a flicker that only changes a light's intensity draws nothing again.
#include <array>
#include <cstdint>
#include <functional>

#include <glm/mat4x4.hpp>

#include "engine/core/render_quality.h"
#include "engine/viewer/gl.h"
#include "engine/viewer/scene_shading.h"

namespace engine {

struct ShadowCasters {
  // A digest of what casts into the view of this view-projection matrix (which shapes and
  // models, where, how posed); equal digests mean an equal picture.
  std::function<uint64_t(const glm::mat4&)> digest;
  // Draws the casters into the bound view.
  std::function<void(const glm::mat4&)> draw;
};

struct ShadowPasses {
  int views = 0;  // views in use this frame
  int drawn = 0;  // of those, views drawn again (the rest were kept)
};

class ShadowAtlas {
 public:
  ShadowAtlas() = default;
  ShadowAtlas(const ShadowAtlas&) = delete;
  ShadowAtlas& operator=(const ShadowAtlas&) = delete;
  ~ShadowAtlas();

  // Picks which of `shading`'s lights cast shadows (in their order, within the quality's
  // limits), draws the views that changed with `casters` and fills in the shadow fields of
  // `shading`. Leaves the framebuffer it found bound; the viewport is the caller's to set again.
  ShadowPasses render(FrameShading& shading, const RenderQuality& quality, const ShadowCasters& casters);

 private:
  bool ensure(int view_size);
  GLuint fbo_ = 0, depth_ = 0;
  int view_size_ = 0;
  // What each tile holds: a digest of its matrix and casters; kept only while `kept_` says so.
  std::array<uint64_t, kMaxShadowViews> held_{};
  std::array<bool, kMaxShadowViews> kept_{};
};

}  // namespace engine
