/*
 * Exposes a renderer's fields by name and manages its two materials, the shared one and a private
 * copy made on demand.
 */
#include "engine/render/renderer.h"

namespace engine {

void Renderer::describe(TypeInfo<Renderer>& t) {
  t.field("mesh", &Renderer::mesh)
      .field("color", &Renderer::color)
      .field("model", &Renderer::model)
      .field("meshName", &Renderer::meshName)
      .property("shared_material", &Renderer::shared_material, &Renderer::set_shared_material);
}

void Renderer::set_shared_material(std::shared_ptr<Material> material) {
  // Setting the same material again must keep the own copy and the changes made to it.
  if (material == shared_) return;
  shared_ = std::move(material);
  own_.reset();
}

const std::shared_ptr<Material>& Renderer::material() {
  if (!own_ && shared_) {
    own_ = std::make_shared<Material>(*shared_);
    own_->path.clear();  // a copy is no file's asset
    own_->name = shared_->name + " (copy)";
  }
  return own_;
}

}  // namespace engine
