#pragma once
// Draws models: every SkinnedMesh and every Renderer that names a model. Skinning runs on the
// GPU (the joint matrices in a uniform block), morph targets are mixed on the CPU when any
// weight is set, base-colour pictures are sampled with mipmaps and cut-out materials discard
// below their alpha cutoff. Lit like the shapes. Needs a current OpenGL 3.3 core context.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <memory>
#include <string>

namespace engine {

class World;

struct ModelLighting {
  glm::mat4 view_projection{1.0f};
  glm::vec3 ambient{0, 0, 0};
  glm::vec3 eye{0, 0, 0};
  int light_count = 0;
  const glm::vec4* light_position = nullptr;  // 8 each, as the shape shader takes them
  const glm::vec4* light_direction = nullptr;
  const glm::vec4* light_color = nullptr;
};

class ModelDrawer {
 public:
  // Null with the reason when the shader does not build.
  static std::unique_ptr<ModelDrawer> create(std::string& error);
  ~ModelDrawer();
  // Draws every model of the world; returns how many meshes were drawn.
  int draw(World& world, const ModelLighting& lighting);

 private:
  struct Impl;
  explicit ModelDrawer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
