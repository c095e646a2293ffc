#pragma once
// Test levels for the NPCs: a baked navmesh on navigation-static boxes, the player with the
// kit's walker, capsule, player component and a weapon, the main camera's camera control,
// the "NPC Manager" registry, and NPCs built the way a level file builds them (every
// component in place before the object comes alive; the player and the NPCs come from the
// game's own builders, which the bench's arena uses too). Links of every kind are added by the
// tests that need them, between two floors separated by a gap or up onto a platform.
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_parameters.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/project_settings.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_areas.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/navigation.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/kit/camera_control.h"
#include "game/kit/kit_actors.h"
#include "game/kit/kit_player.h"
#include "game/kit/player_walker.h"
#include "game/kit/waypoint_group.h"
#include "game/kit/weapon.h"
#include "game/kit/weapon_manager.h"
#include "game/npc/ai.h"
#include "game/npc/damage_receiver.h"
#include "game/npc/npc_actors.h"
#include "game/npc/npc_attack.h"
#include "game/npc/npc_registry.h"
#include "support/test_world.h"

namespace npc_test {

using engine::SceneObject;
using engine::Vec3;

inline constexpr int kPlayerLayer = game::kKitPlayerLayer;
inline constexpr int kNpcLayer = game::kKitNpcLayer;
inline constexpr float kPlayerHeight = game::kKitPlayerHeight;  // the player's eye is 0.5 m above its centre

inline std::shared_ptr<engine::AnimatorParameterSet> npc_parameters() { return game::npc_animator_parameters(); }

// A silent clip of `seconds`.
inline std::shared_ptr<engine::AudioClip> clip(const std::string& name, float seconds = 1.0f) {
  const int rate = 100;
  return std::make_shared<engine::AudioClip>(name, rate, 1, std::vector<int16_t>(size_t(seconds * rate), 0));
}

struct Npc {
  SceneObject* object = nullptr;
  game::AI* ai = nullptr;
  engine::NavAgent* agent = nullptr;
  game::DamageReceiver* receiver = nullptr;
  game::NpcAttack* attack = nullptr;
  engine::Animator* animator = nullptr;
  SceneObject* model = nullptr;

  Vec3 position() const { return object->transform().position(); }
  int anim_state() const { return animator->get_int("AnimState"); }
};

// The player's parts (player, capsule, walker, kit_player, lean, camera, weapons, weapon) as the
// game's builder hands them out, and the level around them.
struct Level : game::KitPlayerParts {
  testing_support::TestWorld& tw;
  engine::Navigation* nav = nullptr;
  engine::Physics* physics = nullptr;
  game::NpcRegistry* registry = nullptr;
  std::shared_ptr<engine::AnimatorParameterSet> anims = npc_parameters();

  explicit Level(testing_support::TestWorld& world) : tw(world) {}

  float now() const { return float(tw->time().time); }

  SceneObject& box(const std::string& name, Vec3 min, Vec3 max, bool navigation_static = true) {
    SceneObject& o = tw.make(name);
    o.transform().set_position((min + max) * 0.5f);
    auto& b = o.add_component<engine::BoxCollider>();
    b.set_size(max - min);
    b.navigation_static = navigation_static;
    return o;
  }

  engine::NavLink& link(const std::string& name, Vec3 start, Vec3 end, const char* area, bool bidirectional = false) {
    SceneObject& o = tw.make(name);
    o.transform().set_position(start);
    auto& l = o.add_component<engine::NavLink>();
    l.start = Vec3(0);
    l.end = end - start;
    l.area = *nav->area_index(area);
    l.bidirectional = bidirectional;
    return l;
  }

  // Moves the player so that its feet stand at `feet`.
  void place_player(Vec3 feet) { player->transform().set_position(feet + Vec3(0, kPlayerHeight * 0.5f, 0)); }
  Vec3 player_feet() const { return player->transform().position() - Vec3(0, kPlayerHeight * 0.5f, 0); }

  // The player fires the weapon in hand now.
  void shoot(bool silenced = false) {
    weapon->silentShots = silenced;
    weapon->shootStartTime = now();
  }

  game::WaypointGroup& route(const std::string& name, const std::vector<Vec3>& points) {
    SceneObject& g = tw.make(name);
    auto& group = g.add_component<game::WaypointGroup>();
    int i = 0;
    for (const Vec3& p : points) {
      SceneObject& w = tw.make(name + "_wp" + std::to_string(i++), &g);
      w.transform().set_position(p);
    }
    return group;
  }

  // An NPC as a level builds it: collider, kinematic body, agent, damage receiver, attack and a
  // model child with the animation controller, then the brain; `configure` sets the brain's
  // fields before the object comes alive. An NPC left inactive never ran its set-up (a
  // template for spawners).
  Npc npc(const std::string& name, Vec3 at, const std::function<void(game::AI&)>& configure = {},
          bool activate = true) {
    game::KitNpcOptions o;
    o.name = name;
    o.model_name = name + "_model";
    o.position = at;
    o.animator_parameters = anims;
    o.configure = configure;
    o.activate = activate;
    const game::KitNpcParts parts = game::build_kit_npc(tw.world(), o);
    return {parts.object, parts.ai, parts.agent, parts.receiver, parts.attack, parts.animator, parts.model};
  }
};

// The standard world: project settings with the navigation areas, physics, navigation, audio,
// the player (feet at `player_feet`), the camera and the NPC registry; `geometry` adds the
// level's boxes and links before the bake. The floor is 80 x 80 m, its top at y = 0; a level
// of its own floors (two sides of a gap) leaves it out.
inline std::unique_ptr<Level> make_level(testing_support::TestWorld& tw, Vec3 player_feet = {0, 0, -30},
                                         const std::function<void(Level&)>& geometry = {}, bool floor = true) {
  auto level = std::make_unique<Level>(tw);
  Level& l = *level;
  engine::ProjectSettings& settings = tw.settings();
  settings.nav_areas = engine::standard_nav_areas();
  l.physics = &engine::Physics::install(tw.world());
  tw->add_service(std::make_unique<engine::Audio>());
  engine::NavBakeSettings bake;
  bake.log_timing = false;
  l.nav = &tw->add_service(std::make_unique<engine::Navigation>(tw.world(), bake));

  if (floor) l.box("Floor", {-40, -0.5f, -40}, {40, 0, 40});
  if (geometry) geometry(l);
  l.nav->bake();

  // The tests set the walker's posture, sprint and lean themselves: its own update from the
  // controls (and its fall) stays off, its state stays readable.
  game::KitPlayerOptions po;
  po.position = player_feet + Vec3(0, kPlayerHeight * 0.5f, 0);
  po.camera_on_player = false;
  po.walker_enabled = false;
  static_cast<game::KitPlayerParts&>(l) = game::build_kit_player(tw.world(), po);

  SceneObject& manager = tw.make("NPC Manager");
  l.registry = &manager.add_component<game::NpcRegistry>();
  return level;
}

// Runs the world until `after` seconds past the NPC's spawn (its first second is blind).
inline void past_spawn(testing_support::TestWorld& tw, const Npc& n, double after = 1.1) {
  tw.run_for(0.2);
  tw.run_until(double(n.ai->setup.spawnTime) + after);
}

inline float flat_distance(Vec3 a, Vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace npc_test
