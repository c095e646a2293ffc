#pragma once
// The kit player's walker: a capsule character mover driven by named inputs (walk, sprint,
// crouch, prone, lean, jump). NPC perception reads its posture, lean and the last drop time.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/character_mover.h"

namespace game {

class PlayerWalker : public engine::Component {
  GAME_COMPONENT(PlayerWalker)

 public:
  static void describe(engine::TypeInfo<PlayerWalker>& t);

  // State NPCs read.
  bool crouched = false;
  bool prone = false;
  bool sprintActive = false;
  float leanAmt = 0;                         // signed: < 0 leaning left, > 0 right [Limit: -1..1]
  engine::Ref<engine::Transform> leanObj;    // the point a leaning player looks around a corner from
  float dropTime = -100;                     // game time of the last drop of a carried object

  // The capsule this walker moves (on the same object); null until found.
  engine::CharacterMover* capsule() const;
  // Height of the capsule, 0 without one.
  float capsule_height() const;
};

}  // namespace game
