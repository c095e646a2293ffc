#pragma once
// The touch layout's use button is shown only while the dot rests on something the use
// action answers (an object tagged "Usable", or a friendly NPC commanded by use), so the
// screen offers it when it would work.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class KitPlayer;

class TouchUseButton : public engine::Component {
  GAME_COMPONENT(TouchUseButton)

 public:
  static void describe(engine::TypeInfo<TouchUseButton>& t);

  engine::Ref<engine::SceneObject> button;  // the use button's object, shown and hidden
  engine::Ref<KitPlayer> player;            // none: the scene's kit player

 protected:
  void on_frame() override;
};

}  // namespace game
