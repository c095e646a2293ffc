#pragma once
// A test world for the interaction and story components: audio, project settings and, on
// request, physics; builders for voices with clips of a given length, for components whose
// fields must be in place before their enable hook runs, and for trigger volumes and bodies.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "support/test_world.h"

namespace world_test {

using namespace engine;

// A silent clip lasting `seconds` (at 100 frames a second, so 4.4 s is exactly 440 frames).
inline std::shared_ptr<AudioClip> clip(double seconds, const std::string& name = "line") {
  const auto frames = static_cast<size_t>(seconds * 100.0 + 0.5);
  return std::make_shared<AudioClip>(name, 100, 1, std::vector<int16_t>(frames, 0));
}

struct Rig {
  // A quarter second is exact in binary, so waits end on the frame whose time they name.
  explicit Rig(float frame_time = 0.25f) : tw(frame_time) {
    tw.settings();
    tw->add_service(std::make_unique<Audio>());
  }

  SceneObject& make(const std::string& name, SceneObject* parent = nullptr) { return tw.make(name, parent); }

  // An object carrying an audio source with a clip of `seconds` (none for a negative length).
  AudioSource& voice(const std::string& name, SceneObject* parent = nullptr, double seconds = 2.0) {
    AudioSource& s = make(name, parent).add_component<AudioSource>();
    if (seconds >= 0) s.set_clip(clip(seconds, name));
    return s;
  }

  // Adds T with its fields set by `configure` before its enable hook runs, as a scene does.
  template <typename T, typename F>
  T& attach(SceneObject& o, F&& configure) {
    const bool was_active = o.active_self();
    o.set_active(false);
    T& c = o.template add_component<T>();
    configure(c);
    o.set_active(was_active);
    return c;
  }

  // Runs frames until `o` is inactive; the game time it happened at (or -1 if it never did).
  double time_hidden(const SceneObject& o, double limit = 30.0) {
    while (o.active_self()) {
      if (tw->time().time > limit) return -1.0;
      tw.frame();
    }
    return tw->time().time;
  }
  double now() { return tw->time().time; }

  // ---- physics ----
  Physics& physics() { return Physics::install(tw.world()); }
  SceneObject& trigger_box(const std::string& name, const glm::vec3& position, const glm::vec3& size = {2, 2, 2}) {
    physics();
    SceneObject& o = make(name);
    o.transform().set_position(position);
    auto& box = o.add_component<BoxCollider>();
    box.set_size(size);
    box.set_trigger(true);
    return o;
  }
  // A small kinematic body, moved by the test, that trigger volumes see.
  SceneObject& body(const std::string& name, const std::string& tag, const glm::vec3& position) {
    physics();
    SceneObject& o = make(name);
    o.set_tag(tag);
    o.transform().set_position(position);
    o.add_component<SphereCollider>().set_radius(0.25f);
    o.add_component<Rigidbody>().set_kinematic(true);
    return o;
  }

  testing_support::TestWorld tw;
};

}  // namespace world_test
