#pragma once
// Outline: an object drawn with an outline while the component is enabled (the game switches
// it on to mark what the player can use). Colour and width are for the viewer only.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace platform {

class Outline : public engine::Component {
  GAME_COMPONENT(Outline)

 public:
  static void describe(engine::TypeInfo<Outline>& t);

  engine::Color color{1.0f, 0.85f, 0.3f, 1.0f};
  float width = 2.0f;  // pixels [Limit: 0..10]

  // What the viewer asks: enabled, on an active object.
  bool visible() const { return active_and_enabled(); }
};

}  // namespace platform
