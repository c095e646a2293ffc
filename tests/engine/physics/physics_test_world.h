#pragma once
// A test world with physics and project settings, builders for colliders, and a component
// that records trigger events with the physics step they arrived on.
#include <fmt/format.h>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/core/scene_object.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/register_physics_types.h"
#include "engine/physics/rigidbody.h"
#include "support/test_world.h"

namespace physics_test {

using namespace engine;

// Counts physics steps; components run their step work before the physics service, so an
// event recorded during step k reads k here.
struct StepClock {
  int step = 0;
};

class StepCounter : public Component {
  GAME_COMPONENT(StepCounter)

 public:
  StepClock* clock = nullptr;

 protected:
  void on_physics_step() override { ++clock->step; }
};

// Records "<step> <receiver> enter|exit <other collider's object>".
class TriggerLog : public Component {
  GAME_COMPONENT(TriggerLog)

 public:
  std::vector<std::string>* out = nullptr;
  const StepClock* clock = nullptr;

 protected:
  void on_trigger_enter(Collider& other) override { add("enter", other); }
  void on_trigger_exit(Collider& other) override { add("exit", other); }

 private:
  void add(const char* what, Collider& other) {
    out->push_back(fmt::format("{} {} {} {}", clock ? clock->step : 0, object().name(), what, other.object().name()));
  }
};

class PhysicsWorld {
 public:
  PhysicsWorld() {
    register_physics_types();
    settings = &tw->add_service(std::make_unique<ProjectSettings>());
    settings->layers[0] = "Default";
    physics = &Physics::install(tw.world());
    SceneObject& clock_object = tw.make("clock");
    clock_object.add_component<StepCounter>().clock = &clock;
  }

  World& world() { return tw.world(); }

  SceneObject& object(const std::string& name, const glm::vec3& position, int layer = 0, SceneObject* parent = nullptr) {
    SceneObject& o = tw.make(name, parent);
    o.set_layer(layer);
    o.transform().set_position(position);
    return o;
  }
  BoxCollider& box(const std::string& name, const glm::vec3& position, const glm::vec3& size, int layer = 0) {
    SceneObject& o = object(name, position, layer);
    auto& c = o.add_component<BoxCollider>();
    c.set_size(size);
    return c;
  }
  SphereCollider& sphere(const std::string& name, const glm::vec3& position, float radius, int layer = 0) {
    SceneObject& o = object(name, position, layer);
    auto& c = o.add_component<SphereCollider>();
    c.set_radius(radius);
    return c;
  }
  // A flat floor whose top is at y = 0.
  BoxCollider& floor() { return box("floor", {0, -0.5f, 0}, {60, 1, 60}); }
  // An infinite-looking ramp (one quad) rising along +x from (x0, 0) at `degrees`.
  MeshCollider& ramp(const std::string& name, float x0, float degrees, float length = 12) {
    SceneObject& o = object(name, {0, 0, 0});
    auto& m = o.add_component<MeshCollider>();
    const float a = glm::radians(degrees);
    const float x1 = x0 + length * std::cos(a), y1 = length * std::sin(a);
    m.set_mesh({{x0, 0, -10}, {x0, 0, 10}, {x1, y1, 10}, {x1, y1, -10}}, {0, 1, 2, 0, 2, 3});
    return m;
  }
  TriggerLog& log_on(SceneObject& o) {
    auto& l = o.add_component<TriggerLog>();
    l.out = &events;
    l.clock = &clock;
    return l;
  }

  testing_support::TestWorld tw;
  ProjectSettings* settings = nullptr;
  Physics* physics = nullptr;
  StepClock clock;
  std::vector<std::string> events;
};

}  // namespace physics_test
