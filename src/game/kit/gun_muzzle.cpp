/*
 * Finds the gun a shooter holds and the world point of its model's muzzle. model_muzzle takes a
 * reference, so held_gun's result has to be checked for null first.
 */
#include "game/kit/gun_muzzle.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/model/model_pose.h"
#include "engine/render/joint_attachment.h"
#include "engine/render/renderer.h"

namespace game {

engine::SceneObject* held_gun(engine::SceneObject& holder) {
  for (engine::JointAttachment* hold : holder.get_components_in_children<engine::JointAttachment>(true)) {
    // Attachments without a renderer or a model are passed over.
    const auto* shown = hold->get_component<engine::Renderer>();
    if (shown && shown->model) return &hold->object();
  }
  return nullptr;
}

std::optional<engine::Vec3> model_muzzle(engine::SceneObject& gun) {
  const auto* shown = gun.get_component<engine::Renderer>();
  const engine::Model* model = shown ? shown->model.get() : nullptr;
  const int node = model ? model->find_node("muzzle") : -1;
  if (node < 0) return std::nullopt;
  // The model is drawn as authored: the node's rest placement in the model, then the gun's.
  glm::mat4 m(1.0f);
  // Each node's matrix multiplies on the right, so the chain has to run from the root down to the
  // muzzle; the last column of the product is the muzzle's origin in model space.
  for (int i : engine::node_chain(*model, node)) {
    const engine::ModelNode& n = model->nodes[size_t(i)];
    m = m * engine::to_matrix({n.translation, n.rotation, n.scale});
  }
  return gun.transform().transform_point(engine::Vec3(m[3]));
}

}  // namespace game
