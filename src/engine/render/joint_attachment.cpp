#include "engine/render/joint_attachment.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/model/model_pose.h"

namespace engine {

void JointAttachment::describe(TypeInfo<JointAttachment>& t) {
  t.field("skinnedMesh", &JointAttachment::skinnedMesh).field("joint", &JointAttachment::joint);
}

bool JointAttachment::resolve(SkinnedMesh& mesh) {
  if (mesh.model() != model_ || joint != resolved_joint_) {
    if (transform().placement_deferred()) transform().local_position();  // owed under the old joint
    model_ = mesh.model();
    resolved_joint_ = joint;
    node_ = model_->find_node(joint);
    warned_ = false;
  }
  if (node_ < 0) {
    if (!warned_) log_warningf("JointAttachment on '{}': {} has no joint '{}'", object().name(), model_->path, joint);
    warned_ = true;
    return false;
  }
  return true;
}

JointAttachment::Placement JointAttachment::world_placement(const Transform& t) {
  // Transform::position, rotation and lossy_scale in one walk up the parents, each with the
  // same steps in the same order, so the values are the same to the bit.
  Placement w{t.local_position(), t.local_rotation(), t.local_scale()};
  for (const Transform* a = t.parent(); a; a = a->parent()) {
    const Vec3& lp = a->local_position();
    const Quat& lr = a->local_rotation();
    const Vec3& ls = a->local_scale();
    w.position = lp + lr * (ls * w.position);
    w.rotation = lr * w.rotation;
    w.scale *= ls;
  }
  return w;
}

void JointAttachment::follow() {
  SkinnedMesh* mesh = skinnedMesh.get();
  if (!mesh || !mesh->model() || !resolve(*mesh)) return;
  Transform& self = transform();
  playback_.assign(mesh->playback().begin(), mesh->playback().end());  // in place: every frame
  mesh_ = world_placement(mesh->transform());
  has_parent_ = self.parent() != nullptr;
  if (has_parent_) parent_ = world_placement(*self.parent());
  self.defer_placement();
  // Moves of a watched transform are noted as they happen, and listeners hear of each.
  if (self.moves_watched() || self.has_change_listeners()) self.local_position();
}

void JointAttachment::on_disable() {
  if (transform().placement_deferred()) transform().local_position();  // what the last frame owed
}

void JointAttachment::settle_placement() {
  if (!model_ || node_ < 0) return;
  // The placement is rebuilt from what stood when follow() ran, so a read later in the frame
  // (or frames later) sees what an at-once placement would have left; the parent's placement
  // is taken from then as well, as the setters would have used it.
  // The joint's chain is found here, not kept: reads are rare where this matters (headless).
  const std::vector<int> chain = node_chain(*model_, node_);
  std::vector<char> in_chain(model_->nodes.size(), 0);
  for (int i : chain) in_chain[size_t(i)] = 1;
  const glm::mat4 placement = SkinnedMesh::chain_placement(*model_, chain, in_chain, playback_);
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), mesh_.position) * glm::mat4_cast(mesh_.rotation) *
                          glm::scale(glm::mat4(1.0f), mesh_.scale);
  const glm::mat4 m = world * placement;
  const Vec3 position(m[3]);
  // The rotation of the placement with its scale divided out.
  const glm::mat3 axes(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])), glm::normalize(Vec3(m[2])));
  const Quat rotation = glm::normalize(glm::quat_cast(axes));
  Transform& self = transform();
  if (!has_parent_ || !self.parent()) {
    self.set_local_position(position);
    self.set_local_rotation(rotation);
    return;
  }
  // As Transform::set_position and set_rotation would have, against the parent of then.
  const Vec3 local = glm::inverse(parent_.rotation) * (position - parent_.position);
  auto safe_div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  self.set_local_position({safe_div(local.x, parent_.scale.x), safe_div(local.y, parent_.scale.y),
                           safe_div(local.z, parent_.scale.z)});
  self.set_local_rotation(glm::normalize(glm::inverse(parent_.rotation) * rotation));
}

}  // namespace engine
