#pragma once
// The touch-controls kit: an on-screen panel of controls, and on-screen keys whose taps the
// game reads like keyboard keys. On the desktop a kit key is also its keyboard key, read
// through the Input service. The game asks one question of it: was key J released this frame.
//
// It also routes fingers (engine::TouchRouter): a finger that lands on a button of the
// screen presses it (a TouchButton holds its input while the finger stays; any other button
// is clicked when the finger lifts over it), else it takes the first free stick or look zone
// it lands in (touch_parts.h). Each finger keeps what it took until it lifts, so one thumb
// moves while the other looks and a third finger fires.
#include <glm/vec2.hpp>

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "platform/touch/touch_parts.h"

namespace platform {

// Marks the panel object that carries the on-screen controls; the game shows and hides it.
class TouchControlsPanel : public engine::Component {
  GAME_COMPONENT(TouchControlsPanel)

 public:
  static void describe(engine::TypeInfo<TouchControlsPanel>&) {}
  void set_shown(bool shown);
  bool shown() const;
};

// An on-screen key: a click of the Button on the same object taps `key`.
class TouchKey : public engine::Component {
  GAME_COMPONENT(TouchKey)

 public:
  static void describe(engine::TypeInfo<TouchKey>& t);
  std::string key;  // one letter or digit

 protected:
  void on_start() override;
};

class TouchControls : public engine::WorldService, public engine::TouchRouter {
 public:
  // Routes the world's fingers from now on (the Input service must be installed).
  static TouchControls& install(engine::World& world);

  // A tap of on-screen key `key` (a letter or digit): it reads as released for the whole of
  // the next frame.
  void tap(char key);
  // Released this frame: tapped on screen, or let go on the keyboard. Other characters are
  // logged once and read false.
  bool key_released(const engine::World& world, char key) const;

  void sample_input(engine::World& world) override;
  void route(engine::World& world, const engine::Input& input, engine::InputFrame& frame) override;

 private:
  struct Finger {
    enum class Role { None, Hold, Click, Stick, Look };
    int finger = 0;
    Role role = Role::None;
    engine::Ref<TouchButton> hold;
    engine::Ref<engine::Button> click;
    engine::Ref<TouchStick> stick;
    engine::Ref<TouchLook> look;
    glm::vec2 origin{0, 0};    // where it landed, pixels
    double pressed_at = 0;     // game time of the held input's last press
    bool repeat_up = false;    // the held input was let go for a repeat; it goes down next frame
  };
  void take(engine::World& world, const engine::Touch& t, glm::vec2 pixels, Finger& f);
  void drive(engine::World& world, const engine::Touch& t, glm::vec2 pixels, Finger& f, engine::InputFrame& frame);
  void let_go(const engine::Touch& t, glm::vec2 pixels, Finger& f, engine::InputFrame& frame);
  std::vector<Finger> fingers_;

  static int slot_of(char key);
  std::array<bool, 36> tapped_{};    // a..z, 0..9, waiting for the next frame
  std::array<bool, 36> released_{};  // this frame's
  mutable std::array<bool, 256> reported_{};
};

// The kit's key query; false when the world has no touch-controls kit.
bool touch_key_released(const engine::World& world, char key);

}  // namespace platform
