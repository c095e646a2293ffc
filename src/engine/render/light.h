#pragma once
// A light source, as state the viewer draws with and the game's light effects animate.
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

enum class LightType : uint8_t { Point, Spot, Directional };

template <>
struct EnumNames<LightType> {
  static constexpr std::array<std::string_view, 3> names{"point", "spot", "directional"};
};

class Light final : public Component {
  GAME_COMPONENT(Light)

 public:
  static void describe(TypeInfo<Light>& t);

  LightType type = LightType::Point;
  float intensity = 1.0f;         // [Limit: >= 0; the viewer draws less as nothing]
  glm::vec4 color{1, 1, 1, 1};
  float range = 10.0f;            // reach of point and spot lights, metres [Limit: >= 0]
  float spot_angle = 30.0f;       // full cone angle of a spot light, degrees [Limit: 1..179]
};

}  // namespace engine
