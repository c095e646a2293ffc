// Menus walked with the pad, driven by an input script: the first move or A press focuses
// the top left button, the d-pad and stick flicks move to the nearest clickable button that
// way (a greyed-out one is passed over), A clicks the focused one, B the way back; in play
// the pad clicks nothing.
#include "engine/viewer/pad_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/ui/button.h"
#include "engine/ui/user_interface.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Two rows of two, the lower left greyed out, and a way back at the bottom right.
std::string button(const char* id, int x, int y, bool interactable = true) {
  return fmt::format(R"({{"id": "{0}", "name": "{0}", "components": [{{"type": "RectTransform", "anchor_min": [0.5, 0.5],
    "anchor_max": [0.5, 0.5], "pivot": [0.5, 0.5], "anchored_position": [{1}, {2}], "size": [300, 120]}},
    {{"type": "Image"}}, {{"type": "Button", "interactable": {3}}}]}})",
                     id, x, y, interactable ? "true" : "false");
}

const std::string kMenu = R"({"format": 1, "objects": [{"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [)" + button("Play", -300, 100) + "," + button("Options", 300, 100) + "," +
                          button("Locked", -300, -100, false) + "," + button("Credits", 300, -100) + "," +
                          button("Back", 600, -300) + "]}]}";

struct MenuWorld {
  explicit MenuWorld(const std::string& script_events) {
    UserInterface::install(tw.world());
    Input& input = Input::install(tw.world());
    menu = &PadMenu::install(tw.world());
    std::vector<std::string> errors;
    auto script = InputScript::parse(R"({"format": 1, "events": [)" + script_events + "]}", "pad.json", errors);
    EXPECT_TRUE(script) << ::testing::PrintToString(errors);
    if (script) input.set_source(std::make_unique<InputScriptPlayer>(std::move(*script)));
    EXPECT_TRUE(tw.load(kMenu).empty());
    for (const char* id : {"Play", "Options", "Credits", "Back"}) {
      tw.by_id(id)->get_component<Button>()->on_click.add_listener([this, id] {
        clicks.push_back(fmt::format("f{} {}", tw->time().frame, id));
      });
    }
  }
  std::string focused() const { return menu->focused() ? menu->focused()->object().name() : "-"; }

  testing_support::TestWorld tw;
  PadMenu* menu = nullptr;
  std::vector<std::string> clicks;
};

TEST(PadMenu, TheDpadAndStickMoveTheFocusAPressesAndBGoesBack) {
  MenuWorld w(R"(
    {"frame": 2, "pad_tap": "a"},
    {"frame": 4, "pad_tap": "dpad_right"},
    {"frame": 6, "pad_tap": "a"},
    {"frame": 8, "pad_axis": "left_y", "value": -0.9},
    {"frame": 12, "pad_axis": "left_y", "value": 0},
    {"frame": 14, "pad_tap": "dpad_left"},
    {"frame": 16, "pad_axis": "left_x", "value": 1},
    {"frame": 18, "pad_axis": "left_x", "value": 0},
    {"frame": 20, "pad_tap": "a"},
    {"frame": 22, "pad_tap": "b"})");
  struct Step {
    int frame;
    const char* focused;
  };
  const Step steps[] = {
      {1, "-"},         // no focus until the pad asks
      {2, "Play"},      // A with nothing focused shows the focus, top left, and clicks nothing
      {4, "Options"},
      {6, "Options"},   // clicked
      {8, "Credits"},   // a flick down
      {11, "Credits"},  // held down: one step only
      {14, "Play"},     // left of Credits: the greyed-out button is passed over
      {16, "Options"},  // a flick right
      {20, "Options"},
  };
  int frame = 0;
  for (const Step& s : steps) {
    while (frame < s.frame) {
      w.tw.frame();
      ++frame;
    }
    EXPECT_EQ(w.focused(), s.focused) << "frame " << frame;
  }
  w.tw.frames(3);
  EXPECT_EQ(w.clicks, (std::vector<std::string>{"f6 Options", "f20 Options", "f22 Back"}));
  EXPECT_EQ(w.focused(), "-") << "B leaves the screen afresh";
}

TEST(PadMenu, InPlayThePadClicksNothing) {
  MenuWorld w(R"({"frame": 2, "pad_tap": "a"}, {"frame": 4, "pad_tap": "a"}, {"frame": 6, "pad_tap": "b"})");
  w.tw->find_service<Input>()->set_cursor_lock(CursorLock::Locked);  // the player's look holds the cursor
  w.tw.frames(8);
  EXPECT_TRUE(w.clicks.empty());
  EXPECT_EQ(w.focused(), "-");
}

}  // namespace
