#pragma once
// Light effects. Lightflicker moves its light's intensity smoothly between two values along
// Perlin noise, each light along its own row of the noise. Blinking_light switches lamps on
// and off at random, drawing a new state every half second: the glow of their materials and
// the component's own light.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/render/light.h"

namespace game {

class Lightflicker final : public engine::Component {
  GAME_COMPONENT(Lightflicker)

 public:
  static void describe(engine::TypeInfo<Lightflicker>& t);

  float minFlickerIntensity = 0.5f;  // at noise 0
  float maxFlickerIntensity = 2.5f;  // at noise 1
  // State.
  engine::Ref<engine::Light> mylight;  // the light on this object, looked up every frame
  float randomintensity = 0.0f;        // the noise row, drawn once in 0..6

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  bool warned_light_ = false;
};

class Blinking_light final : public engine::Component {
  GAME_COMPONENT(Blinking_light)

 public:
  static void describe(engine::TypeInfo<Blinking_light>& t);

  static constexpr float kDrawInterval = 0.5f;  // seconds between two draws of the state

  std::vector<engine::Ref<engine::SceneObject>> Emissions;  // lamps whose material glow is switched
  // Each entry is replaced by the first light in this object's own hierarchy, so a non-empty
  // list switches that one light.
  std::vector<engine::Ref<engine::Light>> lights;
  // State.
  int32_t ran = 0;         // 0 on, 1 off
  float counter = 0.0f;    // seconds since the last draw

 protected:
  void on_frame() override;

 private:
  bool warned_renderer_ = false;
  bool warned_light_ = false;
};

}  // namespace game
