#pragma once
// A short-lived cosmetic object: a muzzle flash, a tracer, an impact mark, an explosion's
// glow. Its lights and glowing renderers fade out over `lifetime` seconds of game time and
// then it destroys itself. It draws no random numbers, has no collider and is never aimed at
// or read by the game: feedback only.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_registry.h"

namespace engine {
class Light;
class Renderer;
}  // namespace engine

namespace game {

class FleetingEffect : public engine::Component {
  GAME_COMPONENT(FleetingEffect)

 public:
  static void describe(engine::TypeInfo<FleetingEffect>& t);

  float lifetime = 0.1f;  // seconds before it goes [Limit: >= 0]
  float holdFor = 0.0f;   // seconds at full strength before the fade starts [Limit: >= 0]

  // 1 while held, falling to 0 at the end of the lifetime.
  float strength() const;

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  void apply(float strength);
  double start_ = 0;
  // What fades, found once at the start: an effect's parts are all there when it is spawned.
  std::vector<engine::Ref<engine::Light>> lights_;
  std::vector<float> intensities_;  // one per light, at full strength
  std::vector<engine::Ref<engine::Renderer>> glowing_;
  bool started_ = false;
};

// A blast's shake of the main camera's drawn view: a wobble (no random numbers) that dies
// away over `lifetime`, weaker the further the camera is from `centre`.
class ViewShake : public engine::Component {
  GAME_COMPONENT(ViewShake)

 public:
  static void describe(engine::TypeInfo<ViewShake>& t);

  float degrees = 3.0f;   // the wobble at the centre, at its start [Limit: >= 0]
  float reach = 20.0f;    // metres at which it is gone [Limit: >= 0]
  float lifetime = 0.5f;  // seconds [Limit: >= 0]

 protected:
  void on_start() override;
  void on_frame() override;
  void on_disable() override;

 private:
  double start_ = 0;
};

}  // namespace game
