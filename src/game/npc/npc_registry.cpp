/*
 * Keeps the level's NPC list and answers which target an NPC should take. A search prunes dead
 * entries when needed, asks the spatial index for the nearest hostile NPC, and lets decide() weigh
 * that NPC against the player; find_closest_target() then writes the result into the NPC's
 * perception. The plain list walk shares decide(), so the two routes can differ only in how they
 * find the nearest NPC. Changes to the list made here are reported to the index through
 * list_changed().
 */
#include "game/npc/npc_registry.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "game/kit/player_walker.h"
#include "game/npc/ai.h"
#include "game/npc/npc_trace.h"

namespace game {

using engine::Vec3;

// The relation is symmetric: two different factions among 1, 2 and 3 are hostile, equal ones are
// not. A faction such as 0 neither attacks NPCs nor is attacked by them, yet
// faction_targets_player() still lets it go for the player.
bool factions_hostile(int32_t f, int32_t g) {
  switch (f) {
    case 1: return g == 2 || g == 3;
    case 2: return g == 1 || g == 3;
    case 3: return g == 1 || g == 2;
    default: return false;
  }
}

bool faction_targets_player(int32_t f) { return f != 1; }

void NpcRegistry::describe(engine::TypeInfo<NpcRegistry>& t) {
  t.field("npcs", &NpcRegistry::npcs);
  t.op("MoveFollowersTo", &NpcRegistry::MoveFollowersTo);
}

void NpcRegistry::prune() {
  // The index is told only when something was erased, which spares it a comparison with an
  // unchanged list.
  if (std::erase_if(npcs, [](const engine::Ref<AI>& r) { return !r; }) > 0) index_.list_changed();
}

void NpcRegistry::add(AI& npc) {
  prune();
  if (std::find(npcs.begin(), npcs.end(), &npc) == npcs.end()) npcs.emplace_back(&npc);
  index_.list_changed();
}

void NpcRegistry::remove(AI& npc) {
  std::erase_if(npcs, [&](const engine::Ref<AI>& r) { return !r || r.get() == &npc; });
  index_.list_changed();
}

NpcRegistry::Nearest NpcRegistry::nearest_hostile_by_scan(const AI& self, const Vec3& position, float range,
                                                           int32_t faction) {
  prune();
  // Starting at the range rather than zero gives decide() a usable bound when no NPC is found.
  Nearest best{nullptr, range};
  for (const engine::Ref<AI>& entry : npcs) {
    AI* npc = entry.get();
    if (!npc || npc == &self) continue;
    const float d = engine::distance(position, npc->transform().position());
    // Strictly nearer only: of two at the same distance the earlier in the list stays.
    if (d < range && d < best.distance && factions_hostile(faction, npc->combat.factionNum)) best = {npc, d};
  }
  return best;
}

NpcRegistry::Choice NpcRegistry::decide(const AI& npc, const Vec3& position, float range, int32_t faction,
                                        const Nearest& nearest) {
  const engine::Transform* player = npc.setup.playerTransform.get();
  if (faction_targets_player(faction) && player) {
    const float d_player = engine::distance(position, player->position());
    float r_player = range;
    const PlayerWalker* walker = npc.setup.FPSWalker.get();
    // Stealth shortens the range only until the player is heard. With a range of 20 and a
    // sneakRangeMod of 0.5, a crouching player is noticed below 10 m and a prone one below 7.5 m.
    if (walker && !npc.perception.heardPlayer) {
      if (walker->prone) {
        r_player = range * npc.perception.sneakRangeMod * 0.75f;
      } else if (walker->crouched) {
        r_player = range * npc.perception.sneakRangeMod;
      }
    }
    // Both tests are strict, so at equal distances the hostile NPC wins over the player.
    if (d_player < r_player && d_player < nearest.distance) return {true, nullptr};
  }
  // An NPC ordered to hunt the player never picks another NPC here, but a nearer hostile one still
  // keeps the player from being chosen above.
  if (!npc.orders.huntPlayer && nearest.npc) return {false, nearest.npc};
  return {};
}

NpcRegistry::Choice NpcRegistry::choose_target_by_scan(const AI& npc, const Vec3& position, float range,
                                                       int32_t faction) {
  return decide(npc, position, range, faction, nearest_hostile_by_scan(npc, position, range, faction));
}

NpcRegistry::Choice NpcRegistry::choose_target(const AI& npc, const Vec3& position, float range, int32_t faction) {
  // Dead entries go at the frame's first search, and before a rebuild; until then the index
  // skips them, as the walk would.
  const uint64_t generation = world().notes_generation();
  // Pruning shifts list positions, so it must come before the index search, which reads the list.
  // Later searches in the same generation skip it unless a rebuild is due.
  if (generation != pruned_generation_ || index_.needs_rebuild(world())) {
    prune();
    pruned_generation_ = generation;
  }
  const NpcSpatialIndex::Nearest n = index_.nearest_hostile(world(), npcs, npc, position, range, faction);
  return decide(npc, position, range, faction, {n.npc, n.distance});
}

void NpcRegistry::find_closest_target(AI& npc, const Vec3& position, float range, int32_t faction) {
  const Choice choice = choose_target(npc, position, range, faction);
  if (choice.player) {
    trace_npc_target(npc, npc.setup.playerTransform.get(), "seen");
    npc.perception.target = npc.setup.playerTransform.get();
    npc.perception.targetEyeHeight = npc.player_eye_height();
    // Clearing this matters to NpcAttack::fire(), which takes the player as its victim only when
    // no target AI is set.
    npc.perception.TargetAIComponent = nullptr;
  } else if (AI* best = choice.npc) {
    npc.perception.TargetAIComponent = best;
    npc.perception.targetEyeHeight = best->perception.eyeHeight;
    trace_npc_target(npc, &best->transform(), "seen");
    npc.perception.target = &best->transform();
    npc.perception.lastVisibleTargetPosition = best->eye_point();
  }
}

void NpcRegistry::order_group_move(const Vec3& point) {
  bool first = true;
  // A copy is walked so that a change to npcs during GoToPosition() cannot invalidate the loop.
  const std::vector<engine::Ref<AI>> list = npcs;
  for (const engine::Ref<AI>& entry : list) {
    AI* npc = entry.get();
    if (!npc || npc->orders.leadPlayer || npc->combat.factionNum != 1 ||
        !(npc->orders.followPlayer || npc->orders.orderedMove))
      continue;
    npc->GoToPosition(point, true);
    // The NPC leaves follow mode but can still be redirected by a later group order if its
    // orderedMove is set.
    npc->orders.followPlayer = false;
    if (first) {
      // Cleared before the speaker is checked, so if the first NPC has none, no other speaks in
      // its place.
      first = false;
      const AI::Clip& line = world().random().value01() > 0.5f ? npc->voice.moveToFx1 : npc->voice.moveToFx2;
      if (engine::AudioSource* speaker = npc->voice.vocalFx.get()) {
        speaker->pitch = world().random().range_f(0.94f, 1.0f);
        speaker->play_once(line);  // a missing clip plays nothing
      }
    }
  }
}

void NpcRegistry::MoveFollowersTo(engine::Ref<engine::SceneObject> point) {
  if (const engine::SceneObject* p = point.get()) order_group_move(p->transform().position());
}

NpcRegistry* find_npc_registry(engine::World& world) {
  engine::SceneObject* manager = world.find("NPC Manager");
  return manager ? manager->get_component<NpcRegistry>() : nullptr;
}

}  // namespace game
