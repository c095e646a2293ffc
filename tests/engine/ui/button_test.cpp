// Button clicks: queued by click(), delivered in the user-interface phase, and only to a
// button that is interactable, enabled, active and under no disabled canvas at that moment.
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/user_interface.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Writes down the frame work, and clicks a button from it when told to.
class Recorder : public Component {
  GAME_COMPONENT(Recorder)

 public:
  std::vector<std::string>* trace = nullptr;
  Button* click_in_frame = nullptr;

 protected:
  void on_frame() override {
    trace->push_back("frame " + std::to_string(world().time().frame));
    if (click_in_frame) {
      click_in_frame->click();
      trace->push_back("clicked");
      click_in_frame = nullptr;
    }
  }
};

struct UiWorld {
  UiWorld() {
    register_ui_types();
    UserInterface::install(tw.world());
    canvas_object.add_component<Canvas>();
    button.on_click.add_listener([this] { trace.push_back("click " + std::to_string(tw->time().frame)); });
    tw.make("recorder").add_component<Recorder>().trace = &trace;
  }
  testing_support::TestWorld tw;
  std::vector<std::string> trace;
  SceneObject& canvas_object = tw.make("Canvas");
  SceneObject& panel = tw.make("Panel", &canvas_object);
  SceneObject& button_object = tw.make("Button", &panel);
  Button& button = button_object.add_component<Button>();
};

TEST(Button, ClicksArriveInTheUserInterfacePhaseNotInsideClick) {
  UiWorld w;
  w.tw.frame();
  w.trace.clear();
  w.tw->find("recorder")->get_component<Recorder>()->click_in_frame = &w.button;
  w.tw.frames(2);
  // The click made in frame 2's frame work reaches the listener in frame 3, before that
  // frame's own frame work.
  EXPECT_EQ(w.trace, (std::vector<std::string>{"frame 2", "clicked", "click 3", "frame 3"}));

  w.trace.clear();
  w.button.click();
  w.button.click();
  EXPECT_TRUE(w.trace.empty());
  w.tw.frame();
  EXPECT_EQ(w.trace, (std::vector<std::string>{"click 4", "click 4", "frame 4"}));  // one delivery per click
}

TEST(Button, DeliveredOnlyWhileInteractableAndActive) {
  struct Row {
    const char* name;
    std::function<void(UiWorld&)> change;  // made after click(), before the frame
    bool delivered;
  };
  const std::vector<Row> rows{
      {"as it is", [](UiWorld&) {}, true},
      {"not interactable", [](UiWorld& w) { w.button.interactable = false; }, false},
      {"object inactive", [](UiWorld& w) { w.button_object.set_active(false); }, false},
      {"parent inactive", [](UiWorld& w) { w.panel.set_active(false); }, false},
      {"button disabled", [](UiWorld& w) { w.button.set_enabled(false); }, false},
      {"canvas disabled", [](UiWorld& w) { w.canvas_object.get_component<Canvas>()->set_enabled(false); }, false},
      {"object destroyed", [](UiWorld& w) { w.tw->destroy(w.button_object); }, false},
      {"hidden, then shown again", [](UiWorld& w) {
         w.panel.set_active(false);
         w.panel.set_active(true);
       }, true},
  };
  for (const Row& r : rows) {
    UiWorld w;
    w.button.click();
    r.change(w);
    w.tw.frame();
    const bool delivered = !w.trace.empty() && w.trace.front() == "click 1";
    EXPECT_EQ(delivered, r.delivered) << r.name;
  }

  // A click on a button that is not clickable is dropped, not kept for later.
  UiWorld w;
  w.button.interactable = false;
  w.button.click();
  w.tw.frame();
  w.button.interactable = true;
  w.tw.frame();
  EXPECT_EQ(w.trace, (std::vector<std::string>{"frame 1", "frame 2"}));
}

TEST(Button, SceneCallsRunBeforeCodeListenersAndLaterClicksWaitAFrame) {
  UiWorld w;
  SceneObject& door = w.tw.make("door");
  EventEntry hide;
  hide.object = &door;
  hide.op = "SetActive";
  hide.arg = false;
  w.button.on_click.entries.push_back(hide);
  Button& other = w.tw.make("Other", &w.panel).add_component<Button>();
  other.on_click.add_listener([&] { w.trace.push_back("other " + std::to_string(w.tw->time().frame)); });
  w.button.on_click.add_listener([&] {
    w.trace.push_back(door.active_self() ? "door shown" : "door hidden");
    other.click();  // made during delivery: next frame
  });
  w.button.click();
  w.tw.frames(2);
  EXPECT_EQ(w.trace, (std::vector<std::string>{"click 1", "door hidden", "frame 1", "other 2", "frame 2"}));
}

TEST(Button, AWorldWithoutTheServiceReportsTheDroppedClick) {
  testing_support::TestWorld tw;
  Button& b = tw.make("Lonely").add_component<Button>();
  int clicks = 0;
  b.on_click.add_listener([&] { ++clicks; });
  b.click();
  tw.frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(tw.log.contains(
      "Button on 'Lonely' was clicked, but this world has no user-interface service; the click is dropped"));
}

}  // namespace

TEST(Button, APressOnAShownButLockedButtonReachesItsRefusalListeners) {
  UiWorld w;
  int refused = 0;
  w.button.on_refused.add_listener([&refused] { ++refused; });
  w.button.interactable = false;
  EXPECT_TRUE(w.button.refuses_audibly());
  w.button.click();
  w.tw.frame();
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(w.trace, (std::vector<std::string>{"frame 1"})) << "no click";
  // Hidden, it answers nothing; open again, its clicks go to on_click.
  w.panel.set_active(false);
  EXPECT_FALSE(w.button.refuses_audibly());
  w.button.click();
  w.tw.frame();
  w.panel.set_active(true);
  w.button.interactable = true;
  EXPECT_FALSE(w.button.refuses_audibly());
  w.button.click();
  w.tw.frame();
  EXPECT_EQ(refused, 1);
  EXPECT_NE(std::find(w.trace.begin(), w.trace.end(), "click 3"), w.trace.end());
}

