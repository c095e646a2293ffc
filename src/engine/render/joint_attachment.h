#pragma once
// Holds its object at a joint of a posed model: a gun in "hand_R", a lamp on "head". Scenes
// write {"type": "JointAttachment", "skinnedMesh": {"component": "guard/body", "type":
// "SkinnedMesh"}, "joint": "hand_R"}; the object's children (the gun's muzzle) come along.
// Every frame the object takes the joint's world position and rotation, so reading it is what
// makes the mesh sample its pose in a headless run. A joint the model lacks is reported once.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_registry.h"
#include "engine/render/skinned_mesh.h"

namespace engine {

class JointAttachment final : public Component {
  GAME_COMPONENT(JointAttachment)

 public:
  static void describe(TypeInfo<JointAttachment>& t);

  Ref<SkinnedMesh> skinnedMesh;
  std::string joint;  // a node name of the mesh's model

  // Moves the object onto the joint now (also done every frame).
  void follow();
  void on_frame() override { follow(); }

 private:
  const Model* resolved_model_ = nullptr;
  std::string resolved_joint_;
  int node_ = -1;
  bool warned_ = false;
};

}  // namespace engine
