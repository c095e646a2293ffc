#pragma once
// What an object looks like: a simple mesh for the viewer and a material. The shared
// material is the asset every user of it sees; `material()` is this renderer's own copy,
// made from the shared one on first use and kept for the renderer's life, so per-object
// changes (a lamp's glow) touch only this object and never make a copy per frame.
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/model/model.h"
#include "engine/render/material.h"

namespace engine {

enum class MeshKind : uint8_t { Box, Sphere, Capsule, Plane };

template <>
struct EnumNames<MeshKind> {
  static constexpr std::array<std::string_view, 4> names{"box", "sphere", "capsule", "plane"};
};

class Renderer final : public Component {
  GAME_COMPONENT(Renderer)

 public:
  Renderer() = default;
  static void describe(TypeInfo<Renderer>& t);

  MeshKind mesh = MeshKind::Box;  // unit-sized, scaled by the transform
  glm::vec4 color{1, 1, 1, 1};   // the viewer's colour when there is no material
  // A model's mesh to show instead of the simple shape ({"model": "models/door.glb"}); an
  // empty mesh name takes the model's first mesh.
  std::shared_ptr<Model> model;
  std::string meshName;

  const std::shared_ptr<Material>& shared_material() const { return shared_; }
  // A new shared material drops this renderer's own copy; the next `material()` copies the new one.
  void set_shared_material(std::shared_ptr<Material> material);

  // This renderer's own copy of the shared material, made on the first call. Null when there
  // is no shared material to copy.
  const std::shared_ptr<Material>& material();
  bool has_own_material() const { return own_ != nullptr; }
  // What the viewer draws with: the own copy when there is one, else the shared material.
  const std::shared_ptr<Material>& drawn_material() const { return own_ ? own_ : shared_; }

 private:
  std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> own_;
};

}  // namespace engine
