#pragma once
// A ladder for the player controller: while a player controller's capsule is inside this
// object's trigger volume it climbs (when off the ground), along `climbDirection` for
// positive "Vertical", drawn onto the ladder's line and turned to face it. Leaving the volume
// ends the climb, and so does the volume going away (disabled, deactivated or destroyed).
//
// Placement: the ladder's line runs through this object's position along `climbDirection`;
// the object's +z is the facing the climber takes (towards the rungs).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace game {

class playercontroller;

class LadderZone final : public engine::Component {
  GAME_COMPONENT(LadderZone)

 public:
  static void describe(engine::TypeInfo<LadderZone>& t);

  engine::Vec3 climbDirection{0, 1, 0};  // in this object's axes; zero: no travel, only the pull onto the line

 protected:
  void on_physics_step() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
  void on_disable() override;

 private:
  void hold(playercontroller& climber) const;
  void release_all();
  std::vector<engine::Ref<playercontroller>> climbers_;
};

}  // namespace game
