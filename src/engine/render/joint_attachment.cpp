#include "engine/render/joint_attachment.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

void JointAttachment::describe(TypeInfo<JointAttachment>& t) {
  t.field("skinnedMesh", &JointAttachment::skinnedMesh).field("joint", &JointAttachment::joint);
}

void JointAttachment::follow() {
  SkinnedMesh* mesh = skinnedMesh.get();
  if (!mesh || !mesh->model()) return;
  const Model* model = mesh->model().get();
  if (model != resolved_model_ || joint != resolved_joint_) {
    resolved_model_ = model;
    resolved_joint_ = joint;
    node_ = model->find_node(joint);
    warned_ = false;
  }
  if (node_ < 0) {
    if (!warned_) log_warningf("JointAttachment on '{}': {} has no joint '{}'", object().name(), model->path, joint);
    warned_ = true;
    return;
  }
  const glm::mat4 m = mesh->node_world_matrix(node_);
  transform().set_position(Vec3(m[3]));
  // The rotation of the placement with its scale divided out.
  const glm::mat3 axes(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])), glm::normalize(Vec3(m[2])));
  transform().set_rotation(glm::normalize(glm::quat_cast(axes)));
}

}  // namespace engine
