#pragma once
// RectTransform: where a user-interface element sits on its canvas, in user-interface units
// (reference pixels of the canvas). The anchors are fractions of the parent's rectangle; the
// anchored position is the offset of the element's pivot from the anchor point.
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class RectTransform : public Component {
  GAME_COMPONENT(RectTransform)

 public:
  static void describe(TypeInfo<RectTransform>& t);

  glm::vec2 anchored_position{0.0f, 0.0f};  // UI units, +x right, +y up
  glm::vec2 size{100.0f, 100.0f};           // UI units [Limit: >= 0]
  glm::vec2 anchor_min{0.5f, 0.5f};         // [Limit: 0..1 each]
  glm::vec2 anchor_max{0.5f, 0.5f};         // [Limit: 0..1 each]
  glm::vec2 pivot{0.5f, 0.5f};              // [Limit: 0..1 each]
};

}  // namespace engine
