#pragma once
// Shadow maps: the shadowed lights of a frame each get views in one depth atlas (a spot or
// directional light one, a point light six, one per cube face), drawn from the light by the
// caller's caster pass. The shading side reads them with a softened (PCF) comparison.
#include <functional>

#include <glm/mat4x4.hpp>

#include "engine/core/render_quality.h"
#include "engine/viewer/gl.h"
#include "engine/viewer/scene_shading.h"

namespace engine {

class ShadowAtlas {
 public:
  ShadowAtlas() = default;
  ShadowAtlas(const ShadowAtlas&) = delete;
  ShadowAtlas& operator=(const ShadowAtlas&) = delete;
  ~ShadowAtlas();

  // Picks which of `shading`'s lights cast shadows (in their order, within the quality's
  // limits), draws their views with `casters(view_projection)` and fills in the shadow
  // fields of `shading`. Leaves the framebuffer it found bound; the viewport is the caller's
  // to set again. Returns the number of views drawn.
  int render(FrameShading& shading, const RenderQuality& quality,
             const std::function<void(const glm::mat4&)>& casters);

 private:
  bool ensure(int view_size);
  GLuint fbo_ = 0, depth_ = 0;
  int view_size_ = 0;
};

}  // namespace engine
