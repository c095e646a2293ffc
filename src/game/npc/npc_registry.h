#pragma once
// The NPC registry, on the scene object "NPC Manager": the list of every NPC agent of the
// level, the search for an NPC's closest hostile target, and the order that sends the NPCs
// following the player to a point.
//
// The list holds weak handles: an NPC destroyed (or removed at random before its first frame)
// reads as empty and is pruned; the search never touches it.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "game/npc/npc_spatial_index.h"

namespace game {

class AI;

// Whether an NPC of faction `f` is hostile to one of faction `g`: 1 (the player's side)
// against 2 and 3, 2 against 1 and 3, 3 against 1 and 2; any other faction against none.
bool factions_hostile(int32_t f, int32_t g);
// Whether an NPC of faction `f` may target the player: every faction but 1.
bool faction_targets_player(int32_t f);

class NpcRegistry : public engine::Component {
  GAME_COMPONENT(NpcRegistry)

 public:
  static void describe(engine::TypeInfo<NpcRegistry>& t);

  // In registration order; the search's ties go to the earlier. Change it through add and
  // remove (a scene may set it before the level starts); the search's index notices other
  // changes by the next frame at the latest.
  std::vector<engine::Ref<AI>> npcs;

  void add(AI& npc);      // once; a second add of the same NPC is ignored
  void remove(AI& npc);

  // The closest-target search for `npc` at `position` within `range`, as faction `faction`:
  // the nearest hostile NPC strictly within range (an NPC exactly as near as the current best
  // does not replace it, so the earlier one in the list wins), unless the player is strictly
  // nearer still and within the player range (shrunk for a crouching or prone player the NPC
  // has not heard). Writes the NPC's target fields; changes nothing when nothing qualifies.
  void find_closest_target(AI& npc, const engine::Vec3& position, float range, int32_t faction);

  // What the search chooses, without writing anything: the player, an NPC, or nothing.
  struct Choice {
    bool player = false;  // the player wins
    AI* npc = nullptr;    // otherwise this NPC (null: nothing changes)
    bool operator==(const Choice&) const = default;
  };
  // Through the spatial index (what find_closest_target uses).
  Choice choose_target(const AI& npc, const engine::Vec3& position, float range, int32_t faction);
  // By walking the whole list in order: the reference the index must always agree with.
  Choice choose_target_by_scan(const AI& npc, const engine::Vec3& position, float range, int32_t faction);
  // For tests and benchmarks: how often the index has been built afresh.
  int index_rebuilds() const { return index_.rebuilds(); }

  // The group move order: every registered NPC of faction 1 that does not lead the player and
  // follows the player or was ordered somewhere is sent running to `point` and stops following;
  // the first of them says one of its move lines.
  void order_group_move(const engine::Vec3& point);
  // The same, to the position of an object (for event lists).
  void MoveFollowersTo(engine::Ref<engine::SceneObject> point);

 private:
  struct Nearest {
    AI* npc = nullptr;
    float distance = 0;  // the range when there is none
  };
  // The nearest live hostile NPC other than `self` strictly within `range`; of equals the
  // earliest in the list.
  Nearest nearest_hostile_by_scan(const AI& self, const engine::Vec3& position, float range, int32_t faction);
  // The player's part of the choice, given the nearest hostile NPC.
  static Choice decide(const AI& npc, const engine::Vec3& position, float range, int32_t faction,
                       const Nearest& nearest);
  void prune();
  NpcSpatialIndex index_;
  uint64_t pruned_generation_ = ~0ull;  // the world's notes generation at the last search's prune
};

// The registry on the active object named "NPC Manager", or null.
NpcRegistry* find_npc_registry(engine::World& world);

}  // namespace game
