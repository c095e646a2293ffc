#pragma once
// Draws models: every SkinnedMesh and every Renderer that names a model. Skinning runs on the
// GPU (the joint matrices in a uniform block), morph targets are mixed on the CPU when any
// weight is set, base-colour pictures are sampled with mipmaps and cut-out materials discard
// below their alpha cutoff. Lit like the shapes (scene_shading.h). Needs a current OpenGL 3.3 core context.
#include <glm/mat4x4.hpp>

#include <memory>
#include <string>

#include "engine/viewer/scene_batches.h"
#include "engine/viewer/scene_culling.h"
#include "engine/viewer/scene_shading.h"

namespace engine {

class World;

class ModelDrawer {
 public:
  // Null with the reason when the shader does not build.
  static std::unique_ptr<ModelDrawer> create(std::string& error);
  ~ModelDrawer();
  // Gathers the frame's models: placement, pose (joints and morph weights, worked out once
  // for every view) and world bounds. Called once a frame, before draw() and state().
  void prepare(World& world);
  // Draws the prepared models that `frustum` sees, lit by `shading` (null: depth only, for a
  // shadow view).
  DrawCounts draw(const glm::mat4& view_projection, const FrameShading* shading, const Frustum& frustum);
  // A digest of the prepared models `frustum` sees, where they are and how they are posed: a
  // shadow view whose casters keep their digest need not be drawn again.
  uint64_t state(const Frustum& frustum) const;
  int prepared_count() const;  // model meshes in the frame

 private:
  struct Impl;
  explicit ModelDrawer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
