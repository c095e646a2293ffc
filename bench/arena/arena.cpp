/*
 * Lays out a repeatable random level in a world and times or samples it afterwards. The order of
 * building matters: floor and blocks come before the navmesh bake, and routes and NPCs come after
 * it, because their points are snapped to the mesh. The footprints recorded with the blocks stay
 * with the returned arena, so later walk jobs avoid the same blocks. Problems do not stop the
 * build; they gather in a list that the caller has to check before trusting any figure.
 */
#include "bench/arena/arena.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/joint_attachment.h"
#include "engine/render/renderer.h"
#include "game/kit/kit_actors.h"
#include "game/kit/waypoint_group.h"
#include "game/npc/ai.h"
#include "game/npc/npc_actors.h"
#include "game/npc/npc_registry.h"

namespace bench {

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::AI;
using game::KitNpcOptions;
using game::KitPlayerOptions;
using game::NpcRegistry;
using game::WaypointGroup;

constexpr int kWallsLayer = 10;
// The footprint lookup divides by this same size, so blocks and lookup must keep sharing it.
constexpr float kCell = 12.0f;         // m; blocks stand one to a cell at most
constexpr float kRouteHalf = 8.0f;     // m; a route is a square of twice this side
constexpr float kClearCentre = 10.0f;  // m; no block this near the player
constexpr float kSnap = 6.0f;          // m; how far a point may be moved to reach the mesh

SceneObject& box(engine::World& world, const std::string& name, Vec3 min, Vec3 max, int layer) {
  SceneObject& o = world.create_object(name);
  o.set_layer(layer);
  o.transform().set_position((min + max) * 0.5f);
  auto& b = o.add_component<engine::BoxCollider>();
  b.set_size(max - min);
  b.navigation_static = true;
  return o;
}

// What the NPCs wear, as the levels' NPC templates have it: a skinned body per faction played
// by the NPC animator file, and a pistol held in the right hand (placed, and its hand's chain
// sampled, when something reads it: a shot's tracer, the digest). Missing pieces are set-up
// errors.
struct Cast {
  // All NPCs share these pieces. A piece that failed to load is null.
  std::shared_ptr<engine::AnimatorParameterSet> animator;
  std::shared_ptr<engine::Model> bodies[2];  // factions 2 (and the patrol's 1) and 3
  std::shared_ptr<engine::Model> gun;
};

Cast load_cast(engine::World& world, std::vector<std::string>& errors) {
  Cast c;
  engine::Assets* assets = world.find_service<engine::Assets>();
  // The result is untyped and cast without a check below, so each kind string must match the type
  // it is cast to. Every missing piece adds its own error, and loading goes on with the next.
  auto load = [&](const char* kind, const char* path) -> std::shared_ptr<void> {
    std::string error = "no content folder";
    std::optional<engine::AssetHandle> h = assets ? assets->load(kind, path, error) : std::nullopt;
    if (!h) errors.push_back(fmt::format("the arena's NPCs cannot wear '{}': {}", path, error));
    return h ? h->ptr : nullptr;
  };
  c.animator = std::static_pointer_cast<engine::AnimatorParameterSet>(load("animator", "animators/npc.json"));
  c.bodies[0] = std::static_pointer_cast<engine::Model>(load("model", "models/watchman.glb"));
  c.bodies[1] = std::static_pointer_cast<engine::Model>(load("model", "models/cultist.glb"));
  c.gun = std::static_pointer_cast<engine::Model>(load("model", "models/pistol.glb"));
  return c;
}

// Hangs a body and a gun under the NPC's model and records its animator and attachment in the
// arena, which is where animation_ms finds them.
void dress(engine::World& world, const game::KitNpcParts& npc, const Cast& cast, int32_t faction, Arena& a) {
  SceneObject& body = world.create_object("Body", &npc.model->transform());
  auto& mesh = body.add_component<engine::SkinnedMesh>();
  mesh.set_model(cast.bodies[faction == 3 ? 1 : 0]);
  mesh.set_mesh_name("Body");
  SceneObject& gun = world.create_object("Gun", &npc.model->transform());
  auto& hold = gun.add_component<engine::JointAttachment>();
  hold.skinnedMesh = &mesh;
  hold.joint = "hand_R";
  gun.add_component<engine::Renderer>().model = cast.gun;
  a.animators.emplace_back(npc.animator);
  a.attachments.emplace_back(&hold);
}

// A point of the mesh near `p`, or `p` itself when none is near (the agent then stays put).
Vec3 on_mesh(const engine::Navigation& nav, Vec3 p) { return nav.nearest_point(p, kSnap).value_or(p); }

}  // namespace

// All-zero rectangles have min equal to max, which clear() reads as a cell without a block.
Footprints::Footprints(float half, int cells) : half_(half), cells_(cells), rects_(size_t(cells) * size_t(cells), glm::vec4(0)) {}

// Rows run along z and columns along x. The indices are not checked, so they must lie in [0,
// cells), and a second block in a cell replaces the first.
void Footprints::add(int i, int j, glm::vec4 rect) { rects_[size_t(j) * size_t(cells_) + size_t(i)] = rect; }

// For a block over 0..4 on both axes, widened to -0.75..4.75, the point (1, 0, 2) is 1.75 from the
// low x side, 3.75 from the high one and 2.75 from both z sides, so x becomes -0.75. Height is
// left alone. A push can land in a neighbour's footprint, hence the repeated passes, with four as
// the limit.
Vec3 Footprints::clear(Vec3 p) const {
  for (int pass = 0; pass < 4; ++pass) {
    bool moved = false;
    // floor, not a plain cast: a point just off the low edge must give cell -1, where a cast would
    // round it to 0.
    const int ci = int(std::floor((p.x + half_) / kCell)), cj = int(std::floor((p.z + half_) / kCell));
    for (int j = cj - 1; j <= cj + 1; ++j) {
      for (int i = ci - 1; i <= ci + 1; ++i) {
        if (i < 0 || j < 0 || i >= cells_ || j >= cells_) continue;
        const glm::vec4& r = rects_[size_t(j) * size_t(cells_) + size_t(i)];
        if (!(r.x < r.z)) continue;  // no block in this cell
        const float x0 = r.x - kClearance, z0 = r.y - kClearance, x1 = r.z + kClearance, z1 = r.w + kClearance;
        // A point exactly on the widened edge counts as outside, so one just pushed there is not
        // pushed again.
        if (p.x <= x0 || p.x >= x1 || p.z <= z0 || p.z >= z1) continue;
        // Out by the nearest side.
        const float m = std::min({p.x - x0, x1 - p.x, p.z - z0, z1 - p.z});
        // Exact comparison works because `m` is a copy of one of these four differences. Ties go
        // to the first branch that matches.
        if (m == p.x - x0) {
          p.x = x0;
        } else if (m == x1 - p.x) {
          p.x = x1;
        } else if (m == p.z - z0) {
          p.z = z0;
        } else {
          p.z = z1;
        }
        moved = true;
      }
    }
    if (!moved) break;
  }
  return p;
}

Arena build_arena(engine::World& world, const ArenaOptions& options) {
  // Capturing starts before anything is made, so that errors logged by any step below reach
  // setup_errors.
  engine::LogCapture log;
  Arena a;
  a.world = &world;
  a.nav = world.find_service<engine::Navigation>();
  a.physics = world.find_service<engine::Physics>();
  engine::Random rng(options.seed);
  const int npcs = std::max(options.npcs, 0);
  // With the default options, 100 NPCs get sqrt(100 * 100) = 100 m, while 10 would get 31.6 m and
  // are raised to the 60 m minimum.
  a.side = options.side > 0 ? options.side : std::max(options.min_side, std::sqrt(float(npcs) * options.area_per_npc));
  const float half = a.side * 0.5f;

  box(world, "Floor", {-half, -0.5f, -half}, {half, 0, half}, 0);
  // Only whole cells are used: a 100 m side gives 8 cells, or 96 m, and the last 4 m on the high
  // sides stay free of blocks.
  const int cells = std::max(1, int(a.side / kCell));
  a.footprints = std::make_shared<Footprints>(half, cells);
  Footprints& footprints = *a.footprints;
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      if (rng.value01() >= options.block_chance) continue;
      const float sx = rng.range_f(2, 5), sz = rng.range_f(2, 5);
      // The centre falls 3.6 to 8.4 m into its cell and a block reaches at most 2.5 m from it, so
      // it spans 1.1 to 10.9 m. Even widened by the 0.75 m clearance it stays in its own cell, and
      // footprints of neighbours never overlap.
      const float cx = -half + (float(i) + rng.range_f(0.3f, 0.7f)) * kCell;
      const float cz = -half + (float(j) + rng.range_f(0.3f, 0.7f)) * kCell;
      if (std::abs(cx) < kClearCentre && std::abs(cz) < kClearCentre) continue;
      box(world, "Block", {cx - sx / 2, 0, cz - sz / 2}, {cx + sx / 2, 3, cz + sz / 2}, kWallsLayer);
      footprints.add(i, j, {cx - sx / 2, cz - sz / 2, cx + sx / 2, cz + sz / 2});
      ++a.blocks;
    }
  }
  if (a.nav) {
    a.nav->settings.cell_size = options.nav_cell_size;
    const auto began = std::chrono::steady_clock::now();
    a.nav->bake();
    a.bake_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  }
  if (!a.nav || !a.nav->has_mesh()) {
    a.setup_errors.push_back(fmt::format("the arena's navmesh did not bake ({:.0f} m floor, cells of {} m)", a.side,
                                         options.nav_cell_size));
  }

  KitPlayerOptions po;
  // The player stands in the middle of the fight and must outlast any run.
  po.hit_points = 1e30f;
  a.player = game::build_kit_player(world, po).player;
  SceneObject& manager = world.create_object("NPC Manager");
  a.registry = &manager.add_component<NpcRegistry>();

  // Routes: squares of four waypoints at random places, each walked by a few NPCs.
  const int per_route = std::max(options.npcs_per_route, 1);
  // Rounded up, so that i / per_route always names an existing route: 10 NPCs at 4 each make 3
  // routes, and NPC 9 walks route 2. Without NPCs there is still one.
  a.routes = std::max(1, (npcs + per_route - 1) / per_route);
  std::vector<WaypointGroup*> routes;
  std::vector<Vec3> route_centres;
  // Leaves room for the route's corners: on a 100 m floor centres stay within 40 m and corners
  // within 48 m.
  const float reach = std::max(half - kRouteHalf - 2, 1.0f);
  for (int r = 0; r < a.routes; ++r) {
    const Vec3 c(rng.range_f(-reach, reach), 0, rng.range_f(-reach, reach));
    SceneObject& g = world.create_object("Route" + std::to_string(r));
    auto& group = g.add_component<WaypointGroup>();
    const Vec3 corners[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    for (int k = 0; k < 4; ++k) {
      SceneObject& w = world.create_object("Waypoint", &g.transform());
      // Cleared before snapping, since the nearest mesh point to a spot inside a block could be
      // the closed pocket there.
      const Vec3 corner = footprints.clear(c + corners[k] * kRouteHalf);
      const Vec3 p = a.nav ? on_mesh(*a.nav, corner) : corner;
      w.transform().set_position(p);
    }
    routes.push_back(&group);
    route_centres.push_back(c);
  }

  const Cast cast = load_cast(world, a.setup_errors);
  const auto anims = cast.animator ? cast.animator : game::npc_animator_parameters();
  if (options.before_npcs) options.before_npcs();
  for (int i = 0; i < npcs; ++i) {
    const int r = i / per_route;
    const Vec3 around = footprints.clear(route_centres[size_t(r)] + Vec3(rng.range_f(-6, 6), 0, rng.range_f(-6, 6)));
    KitNpcOptions o;
    o.name = "NPC" + std::to_string(i);
    o.position = a.nav ? on_mesh(*a.nav, around) : around;
    o.animator_parameters = anims;
    const int32_t faction = options.patrol_only ? 1 : i % 2 == 0 ? 2 : 3;
    // Captures the loop's locals by reference, so it may only be called before this iteration
    // ends.
    o.configure = [&](AI& ai) {
      ai.combat.factionNum = faction;
      // With 5 this picks NPCs 4, 9, 14 and so on, which alternate between the factions. An even
      // number would pick odd indices only, all of faction 3.
      const bool watch = !options.patrol_only && options.watch_every > 0 && i % options.watch_every == options.watch_every - 1;
      ai.orders.standWatch = watch;
      if (!watch) {
        ai.patrol.waypointGroup = routes[size_t(r)];
        // Runs from 1 to 4, so the four NPCs of a default route set out for different corners.
        ai.patrol.firstWaypoint = 1 + i % 4;
      }
    };
    const game::KitNpcParts npc = game::build_kit_npc(world, o);
    // All or nothing: one missing piece leaves every NPC undressed, and the animation lists stay
    // empty.
    if (cast.animator && cast.bodies[0] && cast.bodies[1] && cast.gun) dress(world, npc, cast, faction, a);
    a.npcs.push_back(npc.ai);
  }
  std::vector<std::string> logged;
  for (const engine::LogLine& l : log.lines()) {
    if (l.level == engine::LogLevel::Error) logged.push_back(l.text);
  }
  // Logged errors go in front of the findings added above, so a reader of the first entry sees the
  // logged one.
  a.setup_errors.insert(a.setup_errors.begin(), logged.begin(), logged.end());
  return a;
}

engine::SceneObject& make_npc_template(engine::World& world, int32_t faction) {
  KitNpcOptions o;
  o.name = "NPC template " + std::to_string(faction);
  o.activate = false;
  // Captures the faction by value, so the function stays valid after this call returns.
  o.configure = [faction](AI& ai) { ai.combat.factionNum = faction; };
  return *game::build_kit_npc(world, o).object;
}

double animation_ms(const Arena& arena, int passes) {
  const auto began = std::chrono::steady_clock::now();
  for (int p = 0; p < passes; ++p) {
    // All animators step before any gun follows its joint, so the guns follow this pass's
    // animation and not the last one's.
    for (const auto& ref : arena.animators) {
      if (engine::Animator* animator = ref.get(); animator && animator->active_and_enabled()) animator->on_frame();
    }
    for (const auto& ref : arena.attachments) {
      if (engine::JointAttachment* hold = ref.get(); hold && hold->active_and_enabled()) hold->follow();
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  return passes > 0 ? ms / passes : 0.0;
}

// Draws from a generator of its own, so the jobs depend only on the arena, the count and the seed.
// Without navigation the list is empty, and callers must not count on `count` entries.
std::vector<AgentJob> agent_jobs(const Arena& arena, int count, uint64_t seed) {
  std::vector<AgentJob> jobs;
  if (!arena.nav) return jobs;
  engine::Random rng(seed);
  const float reach = std::max(arena.side * 0.5f - 4, 1.0f);
  for (int i = 0; i < count; ++i) {
    const Vec3 from(rng.range_f(-reach, reach), 0, rng.range_f(-reach, reach));
    const Vec3 off(rng.range_f(-20, 20), 0, rng.range_f(-20, 20));
    // Clamping keeps the goal on the floor but shortens the walk near an edge: on a 100 m side, a
    // start at x = 40 with an offset of 20 ends at 46, not 60.
    const Vec3 to = glm::clamp(from + off, Vec3(-reach, 0, -reach), Vec3(reach, 0, reach));
    jobs.push_back({on_mesh(*arena.nav, arena.footprints->clear(from)), on_mesh(*arena.nav, arena.footprints->clear(to))});
  }
  return jobs;
}

}  // namespace bench
