#pragma once
// The touch-controls kit: an on-screen panel of controls, and on-screen keys whose taps the
// game reads like keyboard keys. On the desktop a kit key is also its keyboard key, read
// through the Input service. The game asks one question of it: was key J released this frame.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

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

class TouchControls : public engine::WorldService {
 public:
  // A tap of on-screen key `key` (a letter or digit): it reads as released for the whole of
  // the next frame.
  void tap(char key);
  // Released this frame: tapped on screen, or let go on the keyboard. Other characters are
  // logged once and read false.
  bool key_released(const engine::World& world, char key) const;

  void sample_input(engine::World& world) override;

 private:
  static int slot_of(char key);
  std::array<bool, 36> tapped_{};    // a..z, 0..9, waiting for the next frame
  std::array<bool, 36> released_{};  // this frame's
  mutable std::array<bool, 256> reported_{};
};

// The kit's key query; false when the world has no touch-controls kit.
bool touch_key_released(const engine::World& world, char key);

}  // namespace platform
