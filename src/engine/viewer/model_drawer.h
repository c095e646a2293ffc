#pragma once
// Draws models: every SkinnedMesh and every Renderer that names a model. Skinning runs on the
// GPU (the joint matrices in a uniform block), morph targets are mixed on the CPU when any
// weight is set, base-colour pictures are sampled with mipmaps and cut-out materials discard
// below their alpha cutoff. Lit like the shapes (scene_shading.h). Needs a current OpenGL 3.3 core context.
#include <glm/mat4x4.hpp>

#include <memory>
#include <string>

#include "engine/viewer/scene_shading.h"

namespace engine {

class World;

class ModelDrawer {
 public:
  // Null with the reason when the shader does not build.
  static std::unique_ptr<ModelDrawer> create(std::string& error);
  ~ModelDrawer();
  // Draws every model of the world, lit by `shading` (null: depth only, for a shadow view);
  // returns how many meshes were drawn.
  int draw(World& world, const glm::mat4& view_projection, const FrameShading* shading);

 private:
  struct Impl;
  explicit ModelDrawer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
