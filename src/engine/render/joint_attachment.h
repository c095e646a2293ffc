#pragma once
// Holds its object at a joint of a posed model: a gun in "hand_R", a lamp on "head". Scenes
// write {"type": "JointAttachment", "skinnedMesh": {"component": "guard/body", "type":
// "SkinnedMesh"}, "joint": "hand_R"}; the object's children (the gun's muzzle) come along.
// Every frame the object takes the joint's placement of that moment, but the joint's chain is
// sampled only when someone reads the object's transform (the viewer drawing it, a shot
// leaving its muzzle, a save): a headless run whose guns nobody looks at samples nothing.
// A joint the model lacks is reported once.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/skinned_mesh.h"

namespace engine {

class JointAttachment final : public Component, public DeferredPlacement {
  GAME_COMPONENT(JointAttachment)

 public:
  static void describe(TypeInfo<JointAttachment>& t);

  Ref<SkinnedMesh> skinnedMesh;
  std::string joint;  // a node name of the mesh's model

  // Takes the joint's placement of this moment as the object's (done every frame); the object
  // is moved onto it on the next read of its transform.
  void follow();
  void on_frame() override { follow(); }
  void on_disable() override;
  void settle_placement() override;

 private:
  bool resolve(SkinnedMesh& mesh);
  // What the placement is made of, as it stood when follow() ran.
  struct Placement {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
  };
  static Placement world_placement(const Transform& t);
  std::shared_ptr<Model> model_;  // the model node_ belongs to
  std::string resolved_joint_;
  int node_ = -1;
  bool warned_ = false;
  std::vector<SkinnedMesh::ClipPlayback> playback_;
  Placement mesh_;                // the mesh object's world placement
  Placement parent_;              // this object's parent's, when it has one
  bool has_parent_ = false;
};

}  // namespace engine
