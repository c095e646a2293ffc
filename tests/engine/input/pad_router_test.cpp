// The game controller in play: the left stick drives the move axes past its dead zone, the
// right stick turns as pointer motion, the triggers hold aim and fire with some slack, and
// the buttons reach the project's buttons, the wheel's key and the switches.
#include "engine/input/pad_router.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.1f;

struct PadWorld {
  testing_support::TestWorld tw{kFrame};
  Input& input = Input::install(tw.world());
  TestInputSource& source = input.set_source(std::make_unique<TestInputSource>());
};

TEST(PadRouter, TheLeftStickMovesPastItsDeadZoneAndHandsTheAxesBackAtRest) {
  PadWorld w;
  struct Row {
    float x, y;
    float horizontal, vertical;  // as read after the frame
  };
  const Row rows[] = {
      {0.1f, 0.1f, 0.0f, 0.0f},     // inside the dead zone (0.2): at rest
      {0.0f, 1.0f, 0.0f, 1.0f},     // straight ahead, full
      {0.6f, 0.0f, 0.5f, 0.0f},     // (0.6 - 0.2) / 0.8
      {-0.8f, -0.6f, -0.8f, -0.6f}, // full deflection back and left
  };
  for (const Row& r : rows) {
    w.source.pad_axis(PadAxis::LeftX, r.x);
    w.source.pad_axis(PadAxis::LeftY, r.y);
    w.tw.frame();
    EXPECT_NEAR(w.input.axis("Horizontal"), r.horizontal, 1e-4f) << r.x << "," << r.y;
    EXPECT_NEAR(w.input.axis("Vertical"), r.vertical, 1e-4f) << r.x << "," << r.y;
  }
  // Let go: the axes are the keys' again. Without a key one eases out from where the stick
  // left it (gravity 3 a second); a key held the other way snaps through zero first.
  w.source.pad_axis(PadAxis::LeftX, 0.0f);
  w.source.pad_axis(PadAxis::LeftY, 0.0f);
  w.source.key_down(Key::D);
  w.tw.frame();
  EXPECT_NEAR(w.input.axis("Horizontal"), 0.3f, 1e-4f);
  EXPECT_NEAR(w.input.axis("Vertical"), -0.3f, 1e-4f);
}

TEST(PadRouter, TheRightStickTurnsAsPointerMotionScaledByTheLookSpeed) {
  PadWorld w;
  w.source.pad_axis(PadAxis::RightX, 1.0f);
  w.tw.frame();
  // Full right: 400 px/s for 0.1 s.
  EXPECT_NEAR(w.input.pointer_delta().x, 400.0f * kFrame, 1e-3f);
  EXPECT_NEAR(w.input.axis("Mouse X"), 4.0f, 1e-4f) << "through the mouse's axis and its sensitivity";
  w.tw.frame();
  EXPECT_NEAR(w.input.pointer_delta().x, 400.0f * kFrame, 1e-3f) << "a held stick keeps turning";
  // 0.6 down: (0.4 / 0.8) of the way past the dead zone, squared: a quarter of full speed.
  w.source.pad_axis(PadAxis::RightX, 0.0f);
  w.source.pad_axis(PadAxis::RightY, -0.6f);
  w.tw.frame();
  EXPECT_NEAR(w.input.pointer_delta().x, 0.0f, 1e-4f);
  EXPECT_NEAR(w.input.pointer_delta().y, -0.25f * 400.0f * kFrame, 1e-3f) << "the stick pulled down looks down";
  w.source.pad_axis(PadAxis::RightX, 1.0f);
  w.source.pad_axis(PadAxis::RightY, 0.0f);
  w.input.pad_bindings().look_speed = 200.0f;  // the look sensitivity setting
  w.tw.frame();
  EXPECT_NEAR(w.input.pointer_delta().x, 200.0f * kFrame, 1e-3f);
  w.source.pad_axis(PadAxis::RightX, 0.0f);
  w.source.pad_axis(PadAxis::RightY, 0.0f);
  w.tw.frame();
  EXPECT_EQ(w.input.pointer_delta(), glm::vec2(0.0f));
}

TEST(PadRouter, TriggersHoldAimAndFireWithSlackAgainstFlicker) {
  PadWorld w;
  struct Row {
    float left, right;
    bool aim, fire;
  };
  const Row rows[] = {
      {0.4f, 0.45f, false, false},  // not yet past 0.5
      {0.9f, 0.6f, true, true},
      {0.4f, 0.4f, true, true},     // eased off, but above the release at 0.35
      {0.2f, 0.9f, false, true},
      {0.0f, 0.1f, false, false},
  };
  for (const Row& r : rows) {
    w.source.pad_axis(PadAxis::LeftTrigger, r.left);
    w.source.pad_axis(PadAxis::RightTrigger, r.right);
    w.tw.frame();
    EXPECT_EQ(w.input.button_held("Fire2"), r.aim) << r.left;
    EXPECT_EQ(w.input.button_held("Fire1"), r.fire) << r.right;
  }
}

TEST(PadRouter, ButtonsReachTheGamesButtonsTheWheelKeyAndTheSwitches) {
  PadWorld w;
  struct Row {
    PadButton pad;
    const char* button;  // the project's button it holds, or null
    bool wheel_key;
    const char* toggle;  // the switch it flips, or null
  };
  const Row rows[] = {
      {PadButton::A, "Jump", false, nullptr},      {PadButton::B, "Crouch", false, nullptr},
      {PadButton::X, "Use", false, nullptr},       {PadButton::Y, "Reload", false, nullptr},
      {PadButton::LeftStick, "Sprint", false, nullptr},
      {PadButton::RightShoulder, nullptr, true, nullptr},
      {PadButton::LeftShoulder, nullptr, false, "flashlight"},
      {PadButton::Start, nullptr, false, "pause"},
  };
  for (const Row& r : rows) {
    const std::string name(pad_button_name(r.pad));
    w.source.pad_down(r.pad);
    w.tw.frame();
    EXPECT_TRUE(w.input.pad_pressed(r.pad)) << name;
    if (r.button) {
      EXPECT_TRUE(w.input.button_pressed(r.button)) << name;
    }
    EXPECT_EQ(w.input.key_pressed(Key::J), r.wheel_key) << name;
    if (r.toggle) {
      EXPECT_TRUE(w.input.flipped(r.toggle)) << name;
    }
    w.tw.frame();
    if (r.button) {
      EXPECT_TRUE(w.input.button_held(r.button)) << name << " held while down";
    }
    if (r.toggle) {
      EXPECT_FALSE(w.input.flipped(r.toggle)) << name << " flips once a press";
    }
    w.source.pad_up(r.pad);
    w.tw.frame();
    EXPECT_TRUE(w.input.pad_released(r.pad)) << name;
    if (r.button) {
      EXPECT_TRUE(w.input.button_released(r.button)) << name;
    }
    EXPECT_EQ(w.input.key_released(Key::J), r.wheel_key) << name;
  }
  // A tap within one frame still presses.
  w.source.pad_down(PadButton::A);
  w.source.pad_up(PadButton::A);
  w.tw.frame();
  EXPECT_TRUE(w.input.button_pressed("Jump"));
  EXPECT_FALSE(w.input.pad_held(PadButton::A));
  EXPECT_EQ(w.tw.log.count_level(LogLevel::Error), 0);
}

TEST(PadRouter, NamesTheProjectLacksAreLeftAlone) {
  testing_support::TestWorld tw{kFrame};
  Input& input = tw.world().add_service(std::make_unique<Input>(std::vector<AxisSetting>{}, std::vector<ButtonSetting>{}));
  auto& source = input.set_source(std::make_unique<TestInputSource>());
  source.pad_down(PadButton::A);
  source.pad_axis(PadAxis::LeftX, 1.0f);
  source.pad_axis(PadAxis::RightTrigger, 1.0f);
  tw.frame();
  EXPECT_TRUE(input.pad_held(PadButton::A)) << "the pad itself still reads";
  EXPECT_EQ(tw.log.count_level(LogLevel::Error), 0) << "no complaint about Jump, Fire1 or Horizontal";
}

}  // namespace
