#include "game/kit/fleeting_effect.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"

namespace game {

void FleetingEffect::describe(engine::TypeInfo<FleetingEffect>& t) {
  t.field("lifetime", &FleetingEffect::lifetime).min(0).field("holdFor", &FleetingEffect::holdFor).min(0);
}

float FleetingEffect::strength() const {
  if (!started_) return 1.0f;
  const float age = float(world().time().time - start_);
  if (age <= holdFor) return 1.0f;
  const float fade = std::max(lifetime - holdFor, 1e-4f);
  return std::clamp(1.0f - (age - holdFor) / fade, 0.0f, 1.0f);
}

void FleetingEffect::on_start() {
  start_ = world().time().time;
  started_ = true;
  for (const engine::Light* l : object().get_components_in_children<engine::Light>(true)) {
    intensities_.push_back(l->intensity);
  }
}

void FleetingEffect::on_frame() {
  if (world().time().time - start_ >= double(lifetime)) {
    world().destroy(object());
    return;
  }
  apply(strength());
}

void FleetingEffect::apply(float s) {
  size_t i = 0;
  for (engine::Light* l : object().get_components_in_children<engine::Light>(true)) {
    if (i < intensities_.size()) l->intensity = intensities_[i++] * s;
  }
  // Glowing parts dim with the light; their colour's alpha carries the fade.
  for (engine::Renderer* r : object().get_components_in_children<engine::Renderer>(true)) {
    if (!r->shared_material()) continue;
    const auto& m = r->material();
    glm::vec4 c = m->color();
    c.w = std::min(c.w, std::max(s, 0.02f));
    m->set_color(c);
  }
}

}  // namespace game
