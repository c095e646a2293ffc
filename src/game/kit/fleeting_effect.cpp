/*
 * Two short-lived components driven by game time: each notes the time in on_start, works out its
 * age every frame and destroys its own object when the lifetime is over. FleetingEffect also
 * records its lights' intensities at the start and scales from those records. ViewShake changes
 * nothing on its own object; it writes the main camera's view_shake and has to put it back to
 * identity when it ends.
 */
#include "game/kit/fleeting_effect.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include <glm/trigonometric.hpp>

#include <cmath>

#include "engine/math/quat.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"

namespace game {

void FleetingEffect::describe(engine::TypeInfo<FleetingEffect>& t) {
  t.field("lifetime", &FleetingEffect::lifetime).min(0).field("holdFor", &FleetingEffect::holdFor).min(0);
}

float FleetingEffect::strength() const {
  // Until on_start has run, start_ is still 0 and the age would be the whole world time, so full
  // strength is reported.
  if (!started_) return 1.0f;
  const float age = float(world().time().time - start_);
  if (age <= holdFor) return 1.0f;
  // With lifetime 0.1 and holdFor 0.04 the fade takes 0.06 s, so at age 0.07 the strength is 0.5.
  // The floor avoids a division by zero when holdFor reaches the lifetime.
  const float fade = std::max(lifetime - holdFor, 1e-4f);
  return std::clamp(1.0f - (age - holdFor) / fade, 0.0f, 1.0f);
}

void FleetingEffect::on_start() {
  start_ = world().time().time;
  started_ = true;
  for (engine::Light* l : object().get_components_in_children<engine::Light>(true)) {
    lights_.emplace_back(l);
    intensities_.push_back(l->intensity);
  }
  for (engine::Renderer* r : object().get_components_in_children<engine::Renderer>(true)) glowing_.emplace_back(r);
}

void FleetingEffect::on_frame() {
  if (world().time().time - start_ >= double(lifetime)) {
    world().destroy(object());
    return;
  }
  apply(strength());
}

void FleetingEffect::apply(float s) {
  for (size_t i = 0; i < lights_.size(); ++i) {
    // Scales the recorded intensity, not the current one, or the fade would compound from frame to
    // frame. A light that has gone is skipped and the indices still match.
    if (engine::Light* l = lights_[i].get()) l->intensity = intensities_[i] * s;
  }
  // Glowing parts dim with the light; their colour's alpha carries the fade.
  for (const engine::Ref<engine::Renderer>& ref : glowing_) {
    engine::Renderer* r = ref.get();
    if (!r || !r->shared_material()) continue;
    const auto& m = r->material();
    glm::vec4 c = m->color();
    // The alpha only goes down: a part that starts at 0.3 keeps it until the strength drops below
    // 0.3. The fade itself stops at 0.02.
    c.w = std::min(c.w, std::max(s, 0.02f));
    m->set_color(c);
  }
}

void ViewShake::describe(engine::TypeInfo<ViewShake>& t) {
  t.field("degrees", &ViewShake::degrees)
      .min(0)
      .field("reach", &ViewShake::reach)
      .min(0)
      .field("lifetime", &ViewShake::lifetime)
      .min(0);
}

void ViewShake::on_start() { start_ = world().time().time; }

void ViewShake::on_frame() {
  engine::Camera* cam = engine::main_camera(world());
  if (!cam) return;
  const float age = float(world().time().time - start_);
  if (age >= lifetime) {
    cam->view_shake = engine::quat_identity();
    world().destroy(object());
    return;
  }
  const float distance = engine::magnitude(cam->transform().position() - transform().position());
  const float near = reach > 0.0f ? std::clamp(1.0f - distance / reach, 0.0f, 1.0f) : 0.0f;
  // With the defaults, a camera 10 m away at age 0.25 gets 3 * 0.5 * 0.5 = 0.75 degrees.
  const float amount = degrees * near * (1.0f - age / std::max(lifetime, 1e-4f));
  // Two unrelated rates make it look unsteady without any random draw.
  const engine::Vec3 tilt(std::sin(age * 61.0f), std::sin(age * 47.0f + 1.3f), 0.5f * std::sin(age * 39.0f));
  cam->view_shake = engine::Quat(glm::radians(tilt * amount));
}

// Covers a shake disabled before its time is up; otherwise the camera would keep the last tilt.
void ViewShake::on_disable() {
  if (engine::Camera* cam = engine::main_camera(world())) cam->view_shake = engine::quat_identity();
}

}  // namespace game
