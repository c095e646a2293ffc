#pragma once
// The small level the navigation tests bake: a 20 x 20 m floor (top at y = 0), a platform
// 2 m high on it (x 4..8, z -3..3), a one-way "Jump" link up to the platform at z = -1.5 and a
// two-way "Climb" link at z = +1.5. Built from scene objects, so the bake gathers it the way
// it gathers a loaded scene.
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/navigation.h"
#include "engine/nav/register_nav_types.h"
#include "engine/physics/primitive_colliders.h"
#include "support/test_world.h"

namespace nav_test {

inline constexpr float kTop = 2.0f;
inline const glm::vec3 kOnPlatform{6.0f, kTop, 0.0f};
inline const glm::vec3 kOnFloor{-5.0f, 0.0f, 0.0f};
inline constexpr int kJump = 2;
inline constexpr int kClimb = 4;

inline engine::SceneObject& add_box(testing_support::TestWorld& tw, const char* name, glm::vec3 min, glm::vec3 max) {
  engine::SceneObject& o = tw.make(name);
  o.transform().set_position((min + max) * 0.5f);
  auto& box = o.add_component<engine::BoxCollider>();
  box.set_size(max - min);
  box.navigation_static = true;
  return o;
}

inline engine::NavLink& add_link(testing_support::TestWorld& tw, const char* name, glm::vec3 start, glm::vec3 end,
                                 int area, bool bidirectional) {
  engine::SceneObject& o = tw.make(name);
  o.transform().set_position(start);
  auto& link = o.add_component<engine::NavLink>();
  link.start = glm::vec3(0);
  link.end = end - start;
  link.area = area;
  link.bidirectional = bidirectional;
  return link;
}

struct Level {
  engine::Navigation* nav = nullptr;
  engine::NavLink* jump = nullptr;
  engine::NavLink* climb = nullptr;
};

// Project settings with the standard areas, the navigation service, and the baked level.
inline Level make_level(testing_support::TestWorld& tw) {
  engine::register_nav_types();
  auto& settings = tw->add_service(std::make_unique<engine::ProjectSettings>());
  settings.nav_areas = engine::standard_nav_areas();
  Level level;
  level.nav = &tw->add_service(std::make_unique<engine::Navigation>(tw.world()));
  add_box(tw, "Floor", {-10, -0.5f, -10}, {10, 0, 10});
  add_box(tw, "Platform", {4, 0, -3}, {8, kTop, 3});
  level.jump = &add_link(tw, "JumpLink", {2.5f, 0, -1.5f}, {5.0f, kTop, -1.5f}, kJump, false);
  level.climb = &add_link(tw, "ClimbLink", {2.5f, 0, 1.5f}, {5.0f, kTop, 1.5f}, kClimb, true);
  level.nav->bake();
  return level;
}

}  // namespace nav_test
