#pragma once
// Canvas: the root of a piece of on-screen user interface. A disabled canvas is neither
// drawn nor clickable, with everything under it; the scene object carrying it is shown and
// hidden with set_active like any other.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class Canvas : public Component {
  GAME_COMPONENT(Canvas)

 public:
  // Its one setting is the component's own `enabled`.
  static void describe(TypeInfo<Canvas>&) {}
};

// False when this object or one above it carries a disabled canvas.
bool under_enabled_canvases(const SceneObject& object);

}  // namespace engine
