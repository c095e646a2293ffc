#pragma once
// Switches on another trigger volume (an edge-climb volume) the first time anything enters
// this object's own volume. No tag test, and nothing switches it off again.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"

namespace game {

class EdgeClimbTriggerActivate final : public engine::Component {
  GAME_COMPONENT(EdgeClimbTriggerActivate)

 public:
  static void describe(engine::TypeInfo<EdgeClimbTriggerActivate>& t);

  engine::Ref<engine::Collider> triggerToActivate;  // the volume to switch on

 protected:
  void on_trigger_enter(engine::Collider& other) override;

 private:
  bool warned_missing_ = false;
};

}  // namespace game
