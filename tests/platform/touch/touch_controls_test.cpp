// The touch-controls kit's key query: a tap of an on-screen key or a keyboard key let go
// reads as released for exactly one frame; without the kit the query is false.
#include "platform/touch/touch_controls.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/user_interface.h"
#include "platform/platform_setup.h"
#include "support/test_world.h"

namespace platform {
namespace {

struct TouchWorld {
  explicit TouchWorld(bool with_kit = true) {
    register_platform_types();
    source = &engine::Input::install(tw.world()).set_source(std::make_unique<engine::TestInputSource>());
    engine::UserInterface::install(tw.world());
    if (with_kit) tw->add_service(std::make_unique<TouchControls>());
  }
  // The released reading of key J in each of `n` frames.
  std::vector<bool> j_released(int n) {
    std::vector<bool> out;
    for (int i = 0; i < n; ++i) {
      tw.frame();
      out.push_back(touch_key_released(tw.world(), 'J'));
    }
    return out;
  }
  testing_support::TestWorld tw;
  engine::TestInputSource* source = nullptr;
};

TEST(TouchControls, AKeyboardKeyLetGoReadsReleasedForOneFrame) {
  TouchWorld w;
  w.source->key_down(engine::Key::J);
  EXPECT_EQ(w.j_released(2), (std::vector<bool>{false, false}));
  w.source->key_up(engine::Key::J);
  EXPECT_EQ(w.j_released(2), (std::vector<bool>{true, false}));
  w.source->key_up(engine::Key::K);
  EXPECT_EQ(w.j_released(1), (std::vector<bool>{false}));
}

TEST(TouchControls, WithoutTheKitTheQueryIsFalse) {
  TouchWorld w(false);
  w.source->key_down(engine::Key::J);
  w.tw.frame();
  w.source->key_up(engine::Key::J);
  w.tw.frame();
  EXPECT_TRUE(w.tw->service<engine::Input>().key_released(engine::Key::J));
  EXPECT_FALSE(touch_key_released(w.tw.world(), 'J'));
}

TEST(TouchControls, ATapOfAnOnScreenKeyReadsReleasedForTheWholeNextFrame) {
  TouchWorld w;
  engine::SceneObject& panel = w.tw.make("TouchControls");
  panel.add_component<engine::Canvas>();
  auto& panel_marker = panel.add_component<TouchControlsPanel>();
  engine::SceneObject& key = w.tw.make("KeyJ", &panel);
  auto& button = key.add_component<engine::Button>();
  key.add_component<TouchKey>().key = "j";
  w.tw.frame();  // the key hooks itself to its button before its first frame
  button.click();
  EXPECT_EQ(w.j_released(3), (std::vector<bool>{false, true, false}));

  panel_marker.set_shown(false);  // hidden while the game-over panel is open
  EXPECT_FALSE(panel_marker.shown());
  button.click();
  EXPECT_EQ(w.j_released(2), (std::vector<bool>{false, false}));
  panel_marker.set_shown(true);
  EXPECT_TRUE(panel.active_self());
}

TEST(TouchControls, AnythingButALetterOrDigitIsLoggedOnceAndFalse) {
  TouchWorld w;
  w.tw.frame();
  EXPECT_FALSE(touch_key_released(w.tw.world(), '#'));
  EXPECT_FALSE(touch_key_released(w.tw.world(), '#'));
  EXPECT_EQ(w.tw.log.count("Touch controls: '#' is not a key of the kit (letters and digits only)"), 1);
}

}  // namespace
}  // namespace platform
