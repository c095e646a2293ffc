#pragma once
// A level made in code for measuring the game at scale: a square floor with blocks standing on
// it, baked into a navmesh; patrol routes (waypoint groups) spread over it; NPCs of two hostile
// factions (2 and 3) on those routes or standing watch; the player in the middle with the kit's
// walker, capsule, player, a weapon and the main camera's camera control; and the "NPC Manager"
// registry. The floor grows with the population (a fixed area per NPC), so every NPC has about
// as many neighbours at 10 NPCs as at 5000 and the work per NPC stays the same.
//
// The player cannot die here (its hit points are huge), so a run never leaves the level.
// Everything is drawn from the seed: the same options build the same level.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/handle.h"
#include "engine/math/types.h"

namespace engine {
class Animator;
class JointAttachment;
class Navigation;
class Physics;
class SceneObject;
class World;
}  // namespace engine

namespace game {
class AI;
class NpcRegistry;
}  // namespace game

namespace bench {

struct ArenaOptions {
  int npcs = 100;               // [Limit: >= 0]
  float area_per_npc = 100.0f;  // m² of floor per NPC [Limit: > 0]
  float min_side = 60.0f;       // m; the smallest floor [Limit: > 0]
  uint64_t seed = 1;
  float block_chance = 0.35f;   // [Limit: 0..1] chance that a 12 m cell of the floor holds a block
  int npcs_per_route = 4;       // [Limit: >= 1]
  int watch_every = 5;          // every n-th NPC stands watch instead of patrolling (0: none)
  float nav_cell_size = 0.3f;   // m; the navmesh's resolution (the floor is large)
  float side = 0;               // m; the floor's side when above 0, else from area_per_npc and min_side
  // Everyone on the player's side (faction 1): they patrol and perceive, and nobody fights.
  bool patrol_only = false;
  // Called once the level stands (floor, navmesh, player, manager, routes, the shared cast) and
  // just before the first NPC is made: what is measured from here on is the NPCs' own.
  std::function<void()> before_npcs;
};

// The blocks' footprints, one cell of the floor's 12 m grid to a block at most. Points are kept
// off them: the floor inside a closed box is a walkable pocket of the navmesh that no path
// reaches, and an NPC or a waypoint snapped there could never be reached nor leave.
class Footprints {
 public:
  Footprints(float half, int cells);  // the floor [-half, half]², cells x cells
  void add(int i, int j, glm::vec4 rect);  // min x, min z, max x, max z of the block in cell (i, j)
  // `p` moved out of every footprint widened by kClearance, by the nearest side.
  engine::Vec3 clear(engine::Vec3 p) const;

 private:
  static constexpr float kClearance = 0.75f;  // m; more than an agent's radius
  float half_;
  int cells_;
  std::vector<glm::vec4> rects_;  // empty (min >= max) without a block
};

struct Arena {
  engine::World* world = nullptr;
  engine::Navigation* nav = nullptr;
  engine::Physics* physics = nullptr;
  engine::SceneObject* player = nullptr;
  game::NpcRegistry* registry = nullptr;
  std::vector<game::AI*> npcs;       // in creation order (the registry's order once they started)
  // The NPCs' animation: each one's animator and the gun held at its hand.
  std::vector<engine::Ref<engine::Animator>> animators;
  std::vector<engine::Ref<engine::JointAttachment>> attachments;
  float side = 0;              // m; the floor is [-side/2, side/2] on x and z
  int blocks = 0;
  int routes = 0;
  double bake_ms = 0;
  std::shared_ptr<Footprints> footprints;
  // What went wrong while it was built: the error lines logged, and a navmesh that did not
  // bake (nobody could move, so nothing measured in it means anything).
  std::vector<std::string> setup_errors;
  bool ok() const { return setup_errors.empty(); }
};

// Builds the level into a world that has the engine and the game installed (the services of a
// real run). The NPCs come alive at once; their set-up runs in the next frames.
Arena build_arena(engine::World& world, const ArenaOptions& options);

// Wall milliseconds of one frame's animation work of the arena's NPCs, the mean of `passes`
// passes made outside the world's frame: every animator steps its states and hands its clips
// over, and every held gun follows its joint, which samples the pose. Each pass moves the
// animation on by a frame, so measure after everything else of a run.
double animation_ms(const Arena& arena, int passes);

// An NPC of `faction` made as the arena's own are, left inactive, for the kit's spawner to copy
// (the copies come alive where the spawner stands, on its route). It never runs itself.
engine::SceneObject& make_npc_template(engine::World& world, int32_t faction);

// The floor's navmesh points of the same arena, without NPCs: for comparing agent movement.
// Fills `points` with `count` spawn points and, for each, a far point of its route.
struct AgentJob {
  engine::Vec3 from{0, 0, 0};
  engine::Vec3 to{0, 0, 0};
};
std::vector<AgentJob> agent_jobs(const Arena& arena, int count, uint64_t seed);

}  // namespace bench
