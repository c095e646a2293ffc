#pragma once
// The NPC registry's spatial index: a grid over the ground plane of where the registered NPCs
// stand, for the nearest-hostile search. It answers exactly what the walk over the list
// answers: the same NPC, ties to the earlier in the list, because it keeps the list order and
// measures every candidate's distance the way the walk does, from the NPC's position now.
//
// What keeps it exact:
// - The list is mirrored entry by entry, in order. Entries dropped from it (dead, removed) and
//   entries added at its end, as the registry changes it, are followed: a dropped entry's slot
//   dies (the search skips it) and an added one gets a slot off the grid, walked by every
//   search, until the next rebuild. Any other change (a list set from outside) is seen as the
//   same, at worst every slot dying and every entry new. The list is compared whenever the
//   registry says it changed or its length or storage did, and at a frame's first search.
// - Placement: it follows the world's move notes of the NPCs' transforms and their parents (it
//   watches them), from one frame into the next while the last frame's notes are still kept,
//   and is rebuilt when it cannot (no search for a whole frame). An NPC noted as moved goes on a
//   short list that every search walks whole until the next rebuild; a moved parent rebuilds.
// - The search visits cells in rings around the point and stops only when no cell left can
//   hold an NPC as near as the best one found (with room for rounding), or within range.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/types.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

class AI;

class NpcSpatialIndex {
 public:
  struct Nearest {
    AI* npc = nullptr;
    float distance = 0;  // the range when there is none
  };

  // The list changed through the registry: compare it before the next search.
  void list_changed() { list_changed_ = true; }
  // Whether the next search starts with a rebuild (none yet, or the notes since the last
  // search are gone).
  bool needs_rebuild(const engine::World& world) const;

  // The nearest live NPC of `list` other than `self`, hostile to `faction`, strictly within
  // `range` of `position`; of equals the earliest in the list. `list` must hold no empty entry
  // (the registry prunes before asking).
  Nearest nearest_hostile(engine::World& world, const std::vector<engine::Ref<AI>>& list, const AI& self,
                          const engine::Vec3& position, float range, int32_t faction);

  // For tests and benchmarks: rebuilds since creation.
  int rebuilds() const { return rebuilds_; }

 private:
  static constexpr int32_t kNoCell = -1;  // not in the grid: walked by every search

  struct Slot {
    engine::Ref<AI> entry;                 // the list's entry (empty once its slot has died)
    const AI* npc = nullptr;               // identity only: what the entry held when mirrored
    const engine::Transform* transform = nullptr;  // identity only: matched with move notes
    int32_t cell = kNoCell;                // where the grid holds it
    bool listed_loose = false;             // on the loose list
  };

  // Matches the slots with the list's entries in order (see the top of the file).
  void reconcile(const std::vector<engine::Ref<AI>>& list);
  // Mirrors `entry` in the slot and files the slot under its NPC's transform, which it watches.
  void mirror(uint32_t slot, const engine::Ref<AI>& entry);
  // Whether every note since the last one read is still kept: the rest of this frame's, or the
  // rest of the last frame's and this frame's.
  bool can_follow(const engine::World& world) const;
  void rebuild(engine::World& world, const std::vector<engine::Ref<AI>>& list);
  void follow_notes(engine::World& world, const std::vector<engine::Ref<AI>>& list);
  int32_t cell_of(const engine::Vec3& p) const;
  void make_loose(uint32_t slot);
  void watch_chain(engine::Transform& t);
  // The move-note look-up: transform -> slot, or kParent for a watched parent.
  static constexpr int32_t kParent = -2;
  static constexpr int32_t kAbsent = -3;
  int32_t find_key(const engine::Transform* t) const;
  void insert_key(const engine::Transform* t, int32_t value);

  std::vector<Slot> slots_;  // the list's entries in order, and the slots of dropped ones
  size_t dead_ = 0;          // slots that have died since the rebuild
  // The list's length and storage when last compared.
  size_t compared_size_ = 0;
  const engine::Ref<AI>* compared_data_ = nullptr;
  bool list_changed_ = false;
  // The grid: cells of cell_size_ m from (origin_x_, origin_z_), columns x rows; each cell's
  // slots ascending (so in list order) in items_[starts_[c] .. starts_[c + 1]).
  float origin_x_ = 0, origin_z_ = 0, cell_size_ = 1;
  int32_t columns_ = 0, rows_ = 0;
  std::vector<uint32_t> starts_;
  std::vector<uint32_t> items_;
  std::vector<uint32_t> loose_;  // off the grid, or moved since the rebuild
  // Open addressing, power-of-two size; empty where key is null.
  std::vector<std::pair<const engine::Transform*, int32_t>> keys_;
  size_t key_count_ = 0;
  uint64_t generation_ = ~0ull;  // the world's notes generation when they were last read
  size_t notes_read_ = 0;        // how many of that generation's notes had been read
  uint64_t compared_generation_ = ~0ull;  // the notes generation at the last search
  bool stale_ = true;
  int rebuilds_ = 0;
};

}  // namespace game
