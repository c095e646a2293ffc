// The touch layout's fingers: one thumb moves while another looks and a third fires, a held
// fire button presses again and again, and a tap clicks the button it lifts over.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/user_interface.h"
#include "platform/platform_setup.h"
#include "platform/touch/touch_controls.h"
#include "platform/touch/touch_parts.h"
#include "support/test_world.h"

namespace platform {
namespace {

constexpr float kFrame = 0.05f;

// A 1280 x 720 screen (no Application: the default screen): a canvas 1920 units wide.
struct TouchLayoutWorld {
  TouchLayoutWorld() {
    register_platform_types();
    input = &engine::Input::install(tw.world());
    source = &input->set_source(std::make_unique<engine::TestInputSource>());
    engine::UserInterface::install(tw.world());
    TouchControls::install(tw.world());
    engine::SceneObject& canvas = tw.make("Canvas");
    canvas.add_component<engine::Canvas>();
    auto& stick = tw.make("MoveStick", &canvas).add_component<TouchStick>();
    stick.radius = 130;
    tw.make("Look", &canvas).add_component<TouchLook>().sensitivity = 0.6f;
    // The fire button: the bottom-right quarter of the canvas (x 0.75..1, y 0.75..1).
    engine::SceneObject& fire = tw.make("Fire", &canvas);
    auto& r = fire.add_component<engine::RectTransform>();
    r.anchor_min = r.anchor_max = r.pivot = {1.0f, 0.0f};
    r.size = {480, 270};
    fire.add_component<engine::Button>();
    auto& hold = fire.add_component<TouchButton>();
    hold.input = "Fire1";
    hold.repeatInterval = 0.2f;
    // A plain button at the top left (x 0..0.25, y 0..0.25).
    engine::SceneObject& menu = tw.make("Menu", &canvas);
    auto& m = menu.add_component<engine::RectTransform>();
    m.anchor_min = m.anchor_max = m.pivot = {0.0f, 1.0f};
    m.size = {480, 270};
    menu.add_component<engine::Button>().on_click.add_listener([this] { ++clicks; });
    tw.frame();
  }
  testing_support::TestWorld tw{kFrame};
  engine::Input* input = nullptr;
  engine::TestInputSource* source = nullptr;
  int clicks = 0;
};

TEST(TouchRouter, OneThumbMovesWhileAnotherLooksAndAThirdFires) {
  TouchLayoutWorld w;
  w.source->touch_down(0, {0.2f, 0.7f});   // left half: the stick appears here
  w.source->touch_down(1, {0.6f, 0.3f});   // right half: look
  w.source->touch_down(2, {0.9f, 0.9f});   // the fire button
  w.tw.frame();
  EXPECT_TRUE(w.input->button_held("Fire1"));
  EXPECT_EQ(w.input->axis("Horizontal"), 0.0f);
  w.source->touch_move(0, {0.25f, 0.7f});  // 64 px right = 96 units of a 130-unit radius
  w.source->touch_move(1, {0.7f, 0.2f});   // 128 px right, 72 px up
  w.tw.frame();
  EXPECT_NEAR(w.input->axis("Horizontal"), 96.0f / 130.0f, 1e-4);
  EXPECT_NEAR(w.input->axis("Vertical"), 0.0f, 1e-6);
  // 192 and 108 units dragged, times 0.6, read as pointer pixels at 0.1 axis units each.
  EXPECT_NEAR(w.input->axis("Mouse X"), 192 * 0.6f * 0.1f, 1e-3);
  EXPECT_NEAR(w.input->axis("Mouse Y"), 108 * 0.6f * 0.1f, 1e-3);
  EXPECT_TRUE(w.input->button_held("Fire1"));
  w.source->touch_move(0, {0.2f, 0.2f});   // far up: the stick stops at its rim
  w.tw.frame();
  EXPECT_NEAR(w.input->axis("Vertical"), 1.0f, 1e-4);
  EXPECT_EQ(w.input->axis("Mouse X"), 0.0f);  // the look finger held still
  w.source->touch_up(0);
  w.source->touch_up(2);
  w.tw.frame();
  EXPECT_EQ(w.input->axis_raw("Vertical"), 0.0f);  // handed back to the keys
  EXPECT_FALSE(w.input->button_held("Fire1"));
  // A second finger in the stick's zone while the first holds it takes nothing.
  w.source->touch_down(3, {0.1f, 0.5f});
  w.source->touch_down(4, {0.3f, 0.5f});
  w.tw.frame();
  w.source->touch_move(4, {0.4f, 0.5f});
  w.tw.frame();
  EXPECT_EQ(w.input->axis("Horizontal"), 0.0f);
}

TEST(TouchRouter, AHeldFireButtonPressesAgainEachInterval) {
  TouchLayoutWorld w;
  w.source->touch_down(0, {0.9f, 0.9f});
  std::string presses;
  for (int i = 0; i < 12; ++i) {
    w.tw.frame();
    presses += w.input->button_pressed("Fire1") ? 'P' : (w.input->button_held("Fire1") ? 'h' : '.');
  }
  // 0.2 s at 0.05 s a frame: let go on the fifth frame after a press, pressed on the next.
  EXPECT_EQ(presses, "Phhh.Phhh.Ph");
  w.source->touch_up(0);
  w.tw.frame();
  EXPECT_FALSE(w.input->button_held("Fire1"));
}

TEST(TouchRouter, ATapClicksTheButtonItLiftsOver) {
  TouchLayoutWorld w;
  w.source->touch_down(0, {0.1f, 0.1f});
  w.tw.frame();
  w.source->touch_up(0);
  w.tw.frame();
  EXPECT_EQ(w.clicks, 1);
  w.source->touch_down(0, {0.1f, 0.1f});
  w.tw.frame();
  w.source->touch_move(0, {0.5f, 0.5f});  // slid off: no click
  w.tw.frame();
  w.source->touch_up(0);
  w.tw.frame();
  EXPECT_EQ(w.clicks, 1);
}

}  // namespace
}  // namespace platform
