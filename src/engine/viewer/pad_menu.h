#pragma once
// Menus walked with the game controller. While the game is not in play (the cursor is not
// locked: menus, the death screen) the d-pad or a flick of the left stick moves the focus to
// the nearest clickable button in that direction, A clicks the focused button and B clicks
// the screen's way back: a clickable button named "Back" or "Close", or labelled so. The
// focus appears with the first move or A press (on the top left button), so a mouse or a
// finger sees no focus it did not ask for; the viewer draws the focused button as hovered.
// Clicks go through Button::click, as a mouse's do.
#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"

namespace engine {

class PadMenu : public WorldService {
 public:
  // Runs its input work after the Input service's (install it after Input).
  static PadMenu& install(World& world);

  void sample_input(World& world) override;
  // The focused button, or null (none yet, or in play).
  Button* focused() const { return focused_.get(); }

 private:
  Ref<Button> focused_;
  bool stick_armed_ = true;  // the stick came back near its centre since its last flick
};

}  // namespace engine
