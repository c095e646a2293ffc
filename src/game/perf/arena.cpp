/*
 * Builds a level in code for performance runs: a square floor with scattered blocks, a navigation
 * mesh, a player in the middle, waypoint routes and NPCs of two factions. The floor and blocks
 * must stand before the bake, and the bake must come before points are moved onto the mesh.
 * Without a Navigation service the bake is skipped and points are used as drawn. One seeded
 * generator feeds all of the layout, so adding or removing a draw shifts what is placed after it.
 * agent_jobs draws start and goal pairs on the finished arena from a seed of its own.
 */
#include "game/perf/arena.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_parameters.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/kit/camera_control.h"
#include "game/kit/damage_receiver.h"
#include "game/kit/kit_player.h"
#include "game/kit/npc_attack.h"
#include "game/kit/npc_registry.h"
#include "game/kit/player_walker.h"
#include "game/kit/waypoint_group.h"
#include "game/kit/weapon.h"
#include "game/kit/weapon_manager.h"
#include "game/npc/ai.h"

namespace game::perf {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr int kWallsLayer = 10;
constexpr int kPlayerLayer = 8;
constexpr int kNpcLayer = 12;
constexpr float kCell = 12.0f;         // m; blocks stand one to a cell at most
constexpr float kRouteHalf = 8.0f;     // m; a route is a square of twice this side
constexpr float kClearCentre = 10.0f;  // m; no block this near the player
constexpr float kSnap = 6.0f;          // m; how far a point may be moved to reach the mesh

std::shared_ptr<engine::AnimatorParameterSet> npc_parameters() {
  using T = engine::AnimatorParameterType;
  return std::make_shared<engine::AnimatorParameterSet>(
      std::vector<engine::AnimatorParameter>{{"AnimState", T::Int},
                                             {"AttackState", T::Int},
                                             {"HitState", T::Int},
                                             {"Attack", T::Trigger},
                                             {"Hit", T::Bool},
                                             {"IdleWalkRunAttack", T::Bool},
                                             {"Jump", T::Bool},
                                             {"Climb", T::Bool}},
      1);
}

SceneObject& box(engine::World& world, const std::string& name, Vec3 min, Vec3 max, int layer) {
  SceneObject& o = world.create_object(name);
  o.set_layer(layer);
  // The object sits at the middle of the box and the collider takes its full size: corners (-2, 0,
  // -1) and (2, 3, 1) give centre (0, 1.5, 0) and size (4, 3, 2).
  o.transform().set_position((min + max) * 0.5f);
  auto& b = o.add_component<engine::BoxCollider>();
  b.set_size(max - min);
  b.navigation_static = true;
  return o;
}

// A point of the mesh near `p`, or `p` itself when none is near (the agent then stays put).
Vec3 on_mesh(const engine::Navigation& nav, Vec3 p) { return nav.nearest_point(p, kSnap).value_or(p); }

void make_player(Arena& a) {
  engine::World& world = *a.world;
  SceneObject& player = world.create_object("Player");
  player.set_tag("Player");
  player.set_layer(kPlayerLayer);
  player.transform().set_position({0, 1, 0});
  auto& capsule = player.add_component<engine::CharacterMover>();
  capsule.set_height(2.0f);
  capsule.set_radius(0.4f);
  auto& walker = player.add_component<PlayerWalker>();
  auto& kit = player.add_component<KitPlayer>();
  // The player stands in the middle of the fight and must outlast any run.
  kit.hitPoints = kit.maximumHitPoints = 1e30f;
  SceneObject& lean = world.create_object("Lean", &player.transform());
  lean.transform().set_local_position({0.8f, 0.6f, 0});
  walker.leanObj = &lean.transform();

  SceneObject& camera = world.create_object("Main Camera", &player.transform());
  camera.transform().set_local_position({0, 0.5f, 0});
  camera.add_component<engine::Camera>().main = true;
  SceneObject& weapons = world.create_object("Weapons", &camera.transform());
  auto& manager = weapons.add_component<WeaponManager>();
  SceneObject& gun = world.create_object("Pistol", &weapons.transform());
  gun.add_component<Weapon>().haveWeapon = true;
  manager.weaponOrder.emplace_back(&gun);
  auto& cc = camera.add_component<CameraControl>();
  cc.playerObj = &player;
  cc.weaponObj = &weapons;
  a.player = &player;
}

}  // namespace

Arena build_arena(engine::World& world, const ArenaOptions& options) {
  Arena a;
  a.world = &world;
  a.nav = world.find_service<engine::Navigation>();
  a.physics = world.find_service<engine::Physics>();
  engine::Random rng(options.seed);
  const int npcs = std::max(options.npcs, 0);
  // The side grows with the square root of the count, which keeps the area per NPC constant: 100
  // NPCs at 400 square metres each need sqrt(40000) = 200 m. min_side takes over for small counts.
  a.side = std::max(options.min_side, std::sqrt(float(npcs) * options.area_per_npc));
  const float half = a.side * 0.5f;

  box(world, "Floor", {-half, -0.5f, -half}, {half, 0, half}, 0);
  // Whole cells only: a 100 m side gives 8 cells, or 96 m, and the last 4 m towards +x and +z get
  // none.
  const int cells = std::max(1, int(a.side / kCell));
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      if (rng.value01() >= options.block_chance) continue;
      const float sx = rng.range_f(2, 5), sz = rng.range_f(2, 5);
      // The centre stays at least 0.3 * 12 = 3.6 m from its cell's edges and half a block is at
      // most 2.5 m, so blocks of neighbouring cells keep a gap of at least 2.2 m.
      const float cx = -half + (float(i) + rng.range_f(0.3f, 0.7f)) * kCell;
      const float cz = -half + (float(j) + rng.range_f(0.3f, 0.7f)) * kCell;
      // Tests the block's centre, so a block centred just outside this 20 m square can still reach
      // up to 2.5 m into it.
      if (std::abs(cx) < kClearCentre && std::abs(cz) < kClearCentre) continue;
      box(world, "Block", {cx - sx / 2, 0, cz - sz / 2}, {cx + sx / 2, 3, cz + sz / 2}, kWallsLayer);
      ++a.blocks;
    }
  }
  if (a.nav) {
    a.nav->settings.cell_size = options.nav_cell_size;
    const auto began = std::chrono::steady_clock::now();
    a.nav->bake();
    a.bake_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  }

  make_player(a);
  SceneObject& manager = world.create_object("NPC Manager");
  a.registry = &manager.add_component<NpcRegistry>();

  // Routes: squares of four waypoints at random places, each walked by a few NPCs.
  const int per_route = std::max(options.npcs_per_route, 1);
  // Rounds up, which keeps i / per_route below a.routes for each NPC further down: 10 NPCs at 4 a
  // route give 13 / 4 = 3 routes, the last with two NPCs.
  a.routes = std::max(1, (npcs + per_route - 1) / per_route);
  std::vector<WaypointGroup*> routes;
  std::vector<Vec3> route_centres;
  // Leaves room for half a route and 2 m of margin: with a 100 m side, centres stay within 50 - 8
  // - 2 = 40 m of the middle on each axis. The minimum of 1 keeps the range from turning inside
  // out on a small floor.
  const float reach = std::max(half - kRouteHalf - 2, 1.0f);
  for (int r = 0; r < a.routes; ++r) {
    const Vec3 c(rng.range_f(-reach, reach), 0, rng.range_f(-reach, reach));
    SceneObject& g = world.create_object("Route" + std::to_string(r));
    auto& group = g.add_component<WaypointGroup>();
    const Vec3 corners[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    for (int k = 0; k < 4; ++k) {
      SceneObject& w = world.create_object("Waypoint", &g.transform());
      // Each corner is moved to the mesh on its own, so beside a block the route may not stay an
      // exact square.
      const Vec3 p = a.nav ? on_mesh(*a.nav, c + corners[k] * kRouteHalf) : c + corners[k] * kRouteHalf;
      w.transform().set_position(p);
    }
    routes.push_back(&group);
    route_centres.push_back(c);
  }

  const auto anims = npc_parameters();
  for (int i = 0; i < npcs; ++i) {
    const int r = i / per_route;
    const Vec3 around = route_centres[size_t(r)] + Vec3(rng.range_f(-6, 6), 0, rng.range_f(-6, 6));
    const Vec3 at = a.nav ? on_mesh(*a.nav, around) : around;
    SceneObject& o = world.create_object("NPC" + std::to_string(i));
    // Kept inactive while it is put together, so that the AI is switched on with its model,
    // faction and route already set.
    o.set_active(false);
    o.set_layer(kNpcLayer);
    o.transform().set_position(at);
    auto& body = o.add_component<engine::CapsuleCollider>();
    body.set_radius(0.4f);
    body.set_height(2.0f);
    body.set_center({0, 1, 0});
    o.add_component<engine::Rigidbody>().kinematic = true;
    o.add_component<engine::NavAgent>();
    o.add_component<DamageReceiver>();
    o.add_component<NpcAttack>();
    SceneObject& model = world.create_object("Model", &o.transform());
    model.add_component<engine::Animator>().set_controller(anims);
    AI& ai = o.add_component<AI>();
    ai.objectWithAnims = &model.transform();
    ai.factionNum = i % 2 == 0 ? 2 : 3;
    // Picks the last of each group of watch_every NPCs: with 5, numbers 4, 9, 14 and so on. The
    // test for > 0 must come first, as it keeps the remainder from dividing by zero.
    const bool watch = options.watch_every > 0 && i % options.watch_every == options.watch_every - 1;
    ai.standWatch = watch;
    if (!watch) {
      ai.waypointGroup = routes[size_t(r)];
      // Runs through 1 to 4, so that NPCs next to each other in number head for different corners
      // first.
      ai.firstWaypoint = 1 + i % 4;
    }
    o.set_active(true);
    a.npcs.push_back(&ai);
  }
  return a;
}

std::vector<AgentJob> agent_jobs(const Arena& arena, int count, uint64_t seed) {
  std::vector<AgentJob> jobs;
  if (!arena.nav) return jobs;
  engine::Random rng(seed);
  const float reach = std::max(arena.side * 0.5f - 4, 1.0f);
  for (int i = 0; i < count; ++i) {
    const Vec3 from(rng.range_f(-reach, reach), 0, rng.range_f(-reach, reach));
    const Vec3 off(rng.range_f(-20, 20), 0, rng.range_f(-20, 20));
    // The goal lies up to 20 m from the start on each axis but stays 4 m inside the floor's edge:
    // with a 100 m side, a start at x = 40 and an offset of 15 give 55, pulled back to 46.
    const Vec3 to = glm::clamp(from + off, Vec3(-reach, 0, -reach), Vec3(reach, 0, reach));
    jobs.push_back({on_mesh(*arena.nav, from), on_mesh(*arena.nav, to)});
  }
  return jobs;
}

}  // namespace game::perf
