#pragma once
// Trigger volumes the kit walker reacts to while it is inside them. Each needs a trigger
// collider on its own object. A volume whose collider or component is switched off, or whose
// object goes, stops acting at once: the physics service sends no leave event then, so the
// walker asks every frame whether the volume is still live.
//
//   LadderVolume     the walker climbs: no gravity, "Vertical" moves it up and down.
//   EdgeClimbVolume  pushes the walker upward while it stays inside (switched on by a level's
//                    edge-climb activator, which enables its collider).
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class PlayerWalker;

// The walker whose capsule `other` is (or belongs to), or null.
PlayerWalker* walker_of(engine::Collider& other);
// The component is active and enabled and its object has an enabled trigger collider.
bool volume_live(const engine::Component& volume);

class LadderVolume : public engine::Component {
  GAME_COMPONENT(LadderVolume)

 public:
  static void describe(engine::TypeInfo<LadderVolume>& t);

  float climbSpeed = 3.0f;  // m/s up or down at full "Vertical" [Limit: >= 0]

 protected:
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
};

class EdgeClimbVolume : public engine::Component {
  GAME_COMPONENT(EdgeClimbVolume)

 public:
  static void describe(engine::TypeInfo<EdgeClimbVolume>& t);

  float pushSpeed = 4.0f;  // upward speed while inside, m/s [Limit: >= 0]

 protected:
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
};

}  // namespace game
