#pragma once
// Moving platforms: while the player's body is inside this object's trigger volume, the
// player's object, camera and body model ride as children of the platform, keeping their
// world placement; on leaving they go back to the scene root. Only `Player` counts.
//
// When the volume goes away while it carries the player (this component disabled or
// destroyed, its object deactivated or destroyed, its trigger collider switched off) the
// player is set down at the root first, so the platform never takes the player with it.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class PlatformAttach final : public engine::Component {
  GAME_COMPONENT(PlatformAttach)

 public:
  static void describe(engine::TypeInfo<PlatformAttach>& t);

  engine::Ref<engine::SceneObject> Player;                // the only body the volume reacts to
  engine::Ref<engine::SceneObject> FPSCamera;             // the player's camera object
  engine::Ref<engine::SceneObject> PlayerCharacterModel;  // the player's body model
  engine::Ref<engine::SceneObject> ObjectToParent;        // the platform that moves

  bool carrying() const { return carrying_; }

 protected:
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
  void on_physics_step() override;
  void on_disable() override;
  void on_destroy_requested() override;

 private:
  void set_down();
  bool carrying_ = false;
  bool warned_no_parent_ = false;
};

}  // namespace game
