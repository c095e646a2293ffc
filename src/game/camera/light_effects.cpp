/*
 * Drives light intensity and material glow from random values. Lightflicker picks a noise row at
 * start and samples it at the world time every frame. Blinking_light gathers frame time, draws a
 * new state when the interval has passed, and writes that state to the lamps and the light. A
 * missing light or material is logged once per component, and the rest of the work goes on.
 */
#include "game/camera/light_effects.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/noise.h"
#include "engine/math/scalar.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

void Lightflicker::describe(engine::TypeInfo<Lightflicker>& t) {
  t.field("minFlickerIntensity", &Lightflicker::minFlickerIntensity)
      .field("maxFlickerIntensity", &Lightflicker::maxFlickerIntensity)
      .field("mylight", &Lightflicker::mylight)
      .field("randomintensity", &Lightflicker::randomintensity);
}

void Lightflicker::on_start() { randomintensity = world().random().range_f(0.0f, 6.0f); }

void Lightflicker::on_frame() {
  // The row stays fixed while time advances, so the value glides instead of jumping, and lights on
  // different rows flicker differently.
  const float n = engine::perlin_noise(randomintensity, float(world().time().time));
  mylight = get_component<engine::Light>();
  if (engine::Light* light = mylight.get()) {
    // The clamp holds the intensity between the two limits whatever the noise returns. With 0.5
    // and 2.5, noise 0.25 gives 1.0.
    light->intensity = minFlickerIntensity + engine::clamp01(n) * (maxFlickerIntensity - minFlickerIntensity);
  } else {
    if (!warned_light_) engine::log_errorf("Lightflicker on '{}': no light on this object to flicker", object().name());
    warned_light_ = true;
  }
}

void Blinking_light::describe(engine::TypeInfo<Blinking_light>& t) {
  t.field("Emissions", &Blinking_light::Emissions)
      .field("lights", &Blinking_light::lights)
      .field("ran", &Blinking_light::ran)
      .range(0, 1)
      .field("counter", &Blinking_light::counter);
}

void Blinking_light::on_frame() {
  counter += world().time().delta;
  // Checked once a frame, so a draw comes on the first frame past the interval: frames of 0.2 s
  // draw at 0.6 s.
  if (counter > kDrawInterval) {
    // A draw may repeat the current state, so lamps can hold it for several intervals.
    ran = world().random().range_i(0, 2);
    counter = 0.0f;
  }
  const bool on = ran == 0;
  // Applied every frame, whether or not the state changed.
  for (const engine::Ref<engine::SceneObject>& lamp : Emissions) {
    engine::SceneObject* o = lamp.get();
    // A null entry, a lamp without a renderer and a renderer without a material all end as a null
    // material below.
    engine::Renderer* renderer = o ? o->get_component_in_children<engine::Renderer>() : nullptr;
    engine::Material* material = renderer ? renderer->material().get() : nullptr;
    if (!material) {
      if (!warned_renderer_) {
        engine::log_errorf("Blinking_light on '{}': an Emissions entry ({}) has no renderer with a material",
                           object().name(), o ? "'" + o->name() + "'" : std::string("none"));
      }
      warned_renderer_ = true;
      continue;
    }
    material->set_color("_EmissionColor", on ? glm::vec4(1, 1, 1, 1) : glm::vec4(0, 0, 0, 1));
    material->set_float("_Metallic", on ? 0.0f : 1.0f);
  }
  // The entries are overwritten, hence the non-const reference. An empty list leaves the light
  // alone.
  for (engine::Ref<engine::Light>& entry : lights) {
    entry = object().get_component_in_children<engine::Light>();
    if (engine::Light* light = entry.get()) {
      light->intensity = on ? 1.0f : 0.0f;
    } else {
      if (!warned_light_) engine::log_errorf("Blinking_light on '{}': no light on it or its children", object().name());
      warned_light_ = true;
    }
  }
}

}  // namespace game
