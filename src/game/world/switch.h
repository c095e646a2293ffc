#pragma once
// Switch: an object whose glow shows whether a body is inside its trigger volume. Any body
// counts, and the first one to leave turns it off, however many are still inside.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/render/renderer.h"

namespace game {

class Switch final : public engine::Component {
  GAME_COMPONENT(Switch)

 public:
  static void describe(engine::TypeInfo<Switch>& t);

  engine::Ref<engine::Renderer> curr_obj;  // the renderer on this object, found before the first frame
  bool Open = false;                       // a body is in the trigger volume
  engine::Color32 Open_color{0, 0, 0, 0};  // emission while Open
  engine::Color32 Close_color{0, 0, 0, 0}; // emission otherwise

 protected:
  void on_start() override;
  void on_frame() override;
  void on_trigger_enter(engine::Collider&) override { Open = true; }
  void on_trigger_exit(engine::Collider&) override { Open = false; }

 private:
  bool warned_renderer_ = false;
  bool warned_material_ = false;
};

}  // namespace game
