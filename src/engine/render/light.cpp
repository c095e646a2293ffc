/*
 * Binds a light's fields to their described names, with the numeric limits that go with them.
 */
#include "engine/render/light.h"

namespace engine {

void Light::describe(TypeInfo<Light>& t) {
  t.field("lightType", &Light::type)
      .field("intensity", &Light::intensity).min(0)
      .field("color", &Light::color)
      .field("range", &Light::range).min(0)
      .field("spot_angle", &Light::spot_angle).range(1, 179);
}

}  // namespace engine
