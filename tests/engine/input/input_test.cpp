// The Input service: smoothing against raw axes, one-frame edges, per-frame pointer deltas,
// named buttons over several keys, and bad names.
#include "engine/input/input.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_defaults.h"
#include "engine/input/keys.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.1f;  // sensitivity 3 moves an axis by 0.3 per frame

// Members are initialised in the order they are declared: the world first, then the Input
// installed in it, then the source given to that Input. Both references depend on the member above
// them, so the order must stay. The source is handed over as a unique_ptr, and the reference is
// how a test goes on feeding it.
struct InputWorld {
  testing_support::TestWorld tw{kFrame};
  Input& input = Input::install(tw.world());
  TestInputSource& source = input.set_source(std::make_unique<TestInputSource>());
};

// Records what components see in the physics steps and in the frame work.
class EdgeProbe : public Component {
  GAME_COMPONENT(EdgeProbe)

 public:
  // Counts physics steps that saw the press, not presses: each step adds 0 or 1, so one press adds
  // as many as its frame has steps.
  int step_presses = 0;
  int frame_presses = 0;

 protected:
  void on_physics_step() override {
    // The probe asks for the raw key here and for the named button in the frame work, so both
    // routes to the same press are covered. A world without the service adds nothing.
    if (Input* input = world().find_service<Input>()) step_presses += input->key_pressed(Key::Space);
  }
  void on_frame() override {
    if (Input* input = world().find_service<Input>()) frame_presses += input->button_pressed("Jump");
  }
};

TEST(Input, HorizontalSmoothedAgainstRaw) {
  InputWorld w;
  struct Row {
    const char* down;  // keys changed before the frame ("" none)
    const char* up;
    float raw;
    float smoothed;
  };
  // Sensitivity 3 and gravity 3 per second; snap turns round through 0 at once.
  const std::vector<Row> rows{
      {"d", "", 1, 0.3f},     {"", "", 1, 0.6f},   {"", "", 1, 0.9f},    {"", "", 1, 1.0f},
      {"", "d", 0, 0.7f},     {"", "", 0, 0.4f},   {"a", "", -1, -0.3f},  // snap: 0.4 -> 0 -> -0.3
      {"", "a", 0, 0.0f},     {"right", "", 1, 0.3f},  // the alternative key
      {"left", "", 0, 0.0f},  // both ways held: the target is 0 and the value falls back
      {"", "right", -1, -0.3f},
  };
  int frame = 0;
  // The rows are one continuous run, not separate cases: the smoothed value carries over. Holding
  // d gives 0.3, 0.6, 0.9 and then 1.0, since 1.2 is cut to the axis limit, and letting go falls
  // 0.3 a frame to 0.7 and 0.4. A row put in the middle changes what all later rows expect.
  for (const Row& r : rows) {
    if (*r.down) w.source.key_down(std::string_view(r.down));
    if (*r.up) w.source.key_up(std::string_view(r.up));
    w.tw.frame();
    ++frame;
    EXPECT_FLOAT_EQ(w.input.axis_raw("Horizontal"), r.raw) << "frame " << frame;
    // The smoothed value is summed from steps of 0.3f, so rounding builds up and a tolerance is
    // needed.
    EXPECT_NEAR(w.input.axis("Horizontal"), r.smoothed, 1e-5f) << "frame " << frame;
  }
}

TEST(Input, SmoothingRunsOnRealTimeAndHonoursTheDeadZone) {
  testing_support::TestWorld tw{kFrame};
  AxisSetting slow;
  slow.name = "Throttle";
  slow.positive = "w";
  slow.sensitivity = 2;
  slow.dead = 0.3f;
  // Built directly instead of through install, so this one axis is the only definition and no
  // default can answer in its place.
  Input& input = tw->add_service(std::make_unique<Input>(std::vector<AxisSetting>{slow}, std::vector<ButtonSetting>{}));
  auto& source = input.set_source(std::make_unique<TestInputSource>());
  // With the scale at 0, smoothing driven by game time would never leave 0, and the 0.4 below
  // could not be reached.
  tw->time().time_scale = 0.0f;  // a paused game
  source.key_down(Key::W);
  tw.frame();
  EXPECT_EQ(input.axis("Throttle"), 0.0f);  // 0.2 is inside the dead zone
  EXPECT_EQ(input.axis_raw("Throttle"), 1.0f);
  tw.frame();
  // The value went on growing while the dead zone hid it: 2 * 0.1 gives 0.2, read as 0, then 0.4.
  // Past the zone it reads in full, with the 0.3 not taken off.
  EXPECT_NEAR(input.axis("Throttle"), 0.4f, 1e-6f);
}

TEST(Input, EdgesHoldForTheWholeFrameAndOnlyThatFrame) {
  InputWorld w;
  // Added before the first frame, because the first row already holds a press the probe has to
  // count.
  auto& probe = w.tw.make("probe").add_component<EdgeProbe>();
  struct Row {
    bool down, up;  // changes before the frame
    bool held, pressed, released;
  };
  const std::vector<Row> rows{
      {true, false, true, true, false},    {false, false, true, false, false},
      {false, true, false, false, true},   {false, false, false, false, false},
      {true, true, false, true, true},  // down and up within one frame
      {false, false, false, false, false},
  };
  // A press and a release are kept as separate facts, not worked out from the held state at the
  // end of the frame. The fifth row shows why: the key is up before and after, yet both edges must
  // be reported.
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    if (r.down) w.source.key_down("space");
    if (r.up) w.source.key_up("space");
    w.tw.frame();
    EXPECT_EQ(w.input.key_held("space"), r.held) << "frame " << i + 1;
    EXPECT_EQ(w.input.key_pressed(Key::Space), r.pressed) << "frame " << i + 1;
    EXPECT_EQ(w.input.key_released("space"), r.released) << "frame " << i + 1;
    EXPECT_EQ(w.input.button_held("Jump"), r.held) << "frame " << i + 1;
    EXPECT_EQ(w.input.button_pressed("Jump"), r.pressed) << "frame " << i + 1;
    EXPECT_EQ(w.input.button_released("Jump"), r.released) << "frame " << i + 1;
  }
  // A 0.1 s frame runs five physics steps: each saw the one press, and so did the frame work.
  EXPECT_EQ(probe.step_presses, 2 * 5);
  // The first and the fifth row press the key, and the frame work runs once a frame, which gives
  // two.
  EXPECT_EQ(probe.frame_presses, 2);
}

// The button is held while at least one of its sources is down: either key, or the name driven
// directly. Its edges belong to the whole, so pressed comes only when the first source goes down
// and released only when the last one lets go.
TEST(Input, NamedButtonOverSeveralKeysAndDrivenByName) {
  testing_support::TestWorld tw{kFrame};
  Input& input = tw->add_service(std::make_unique<Input>(
      std::vector<AxisSetting>{}, std::vector<ButtonSetting>{{"Fire1", {"mouse 0", "left ctrl"}}}));
  auto& source = input.set_source(std::make_unique<TestInputSource>());
  struct Row {
    // A plain function pointer is enough because the lambdas capture nothing; the source is passed
    // in.
    void (*change)(TestInputSource&);
    bool held, pressed, released;
  };
  const std::vector<Row> rows{
      {[](TestInputSource& s) { s.mouse_down(0); }, true, true, false},
      {[](TestInputSource& s) { s.key_down(Key::LeftCtrl); }, true, false, false},  // already down
      {[](TestInputSource& s) { s.mouse_up(0); }, true, false, false},              // ctrl still holds it
      {[](TestInputSource& s) { s.key_up(Key::LeftCtrl); }, false, false, true},
      {[](TestInputSource& s) { s.button_down("Fire1"); }, true, true, false},      // a script or touch button
      {[](TestInputSource& s) { s.mouse_down(0); }, true, false, false},
      {[](TestInputSource& s) { s.button_up("Fire1"); }, true, false, false},
      {[](TestInputSource& s) { s.mouse_up(0); }, false, false, true},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].change(source);
    tw.frame();
    EXPECT_EQ(input.button_held("Fire1"), rows[i].held) << "row " << i;
    EXPECT_EQ(input.button_pressed("Fire1"), rows[i].pressed) << "row " << i;
    EXPECT_EQ(input.button_released("Fire1"), rows[i].released) << "row " << i;
  }
  // The last row lifted the mouse button, so the key's own release edge is still readable beside
  // the button's.
  EXPECT_TRUE(input.mouse_released(0));
  EXPECT_FALSE(input.mouse_held(0));
}

TEST(Input, PointerAndWheelAreDeltasOfTheirFrame) {
  InputWorld w;
  w.source.move_pointer({10, -4});
  w.source.move_pointer({10, 0});  // motion within one frame adds up
  w.source.scroll(2);
  w.source.mouse_down(1);
  w.tw.frame();
  EXPECT_FLOAT_EQ(w.input.axis("Mouse X"), 2.0f);  // 20 pixels at 0.1
  // Moving by -4 at 0.1 gives -0.4. The second move had no vertical part and leaves it alone.
  EXPECT_FLOAT_EQ(w.input.axis_raw("Mouse Y"), -0.4f);
  EXPECT_FLOAT_EQ(w.input.axis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(w.input.pointer_delta(), glm::vec2(20, -4));
  EXPECT_TRUE(w.input.mouse_pressed(1));
  w.tw.frame();
  // A delta drops straight to 0 in a frame without motion; it does not ease out under gravity as
  // the key axes do. The mouse button's held state lasts, but its press edge is gone too.
  EXPECT_EQ(w.input.axis("Mouse X"), 0.0f);
  EXPECT_EQ(w.input.axis("Mouse Y"), 0.0f);
  EXPECT_EQ(w.input.axis("Mouse ScrollWheel"), 0.0f);
  EXPECT_TRUE(w.input.mouse_held(1));
  EXPECT_FALSE(w.input.mouse_pressed(1));
}

TEST(Input, AnalogueAxisHeldUntilChangedThenKeysTakeOver) {
  InputWorld w;
  w.source.set_axis("Horizontal", -0.5f);
  w.tw.frames(3);
  EXPECT_FLOAT_EQ(w.input.axis_raw("Horizontal"), -0.5f);
  EXPECT_FLOAT_EQ(w.input.axis("Horizontal"), -0.5f);
  w.source.set_axis("Horizontal", 2.0f);  // beyond the stick's travel
  w.tw.frame();
  // Going from -0.5 to 1 in a single frame shows that an analogue value skips the smoothing, which
  // would have allowed only 0.3. The 2.0 is cut to 1.
  EXPECT_FLOAT_EQ(w.input.axis("Horizontal"), 1.0f);
  w.source.set_axis("Horizontal", 0.0f);  // let go: gravity brings it back
  w.tw.frame();
  EXPECT_EQ(w.input.axis_raw("Horizontal"), 0.0f);
  // The fall starts from the clamped 1.0, not from the 2.0 that was set: 1.0 - 0.3 = 0.7.
  EXPECT_NEAR(w.input.axis("Horizontal"), 0.7f, 1e-6f);
}

TEST(Input, UnknownNamesAreReportedOnceAndReadAsNothing) {
  testing_support::TestWorld tw{kFrame};
  AxisSetting typo = default_input_axes()[0];
  typo.alt_positive = "rigth";
  Input& input = tw->add_service(std::make_unique<Input>(std::vector<AxisSetting>{typo}, default_input_buttons()));
  // Key names are checked when the Input is built, so the message is there before any source is
  // set or any frame has run.
  EXPECT_TRUE(tw.log.contains("Input axis 'Horizontal': unknown key 'rigth' (alternative positive); it is left out"));
  auto& source = input.set_source(std::make_unique<TestInputSource>());
  source.key_down(Key::D);  // the rest of the axis still works
  tw.frame();
  EXPECT_FLOAT_EQ(input.axis_raw("Horizontal"), 1.0f);

  // Drops the message about the misspelt key, which would otherwise count among the errors below.
  tw.log.clear();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(input.axis("Horizntal"), 0.0f);
    EXPECT_FALSE(input.button_held("Jmup"));
    EXPECT_FALSE(input.key_pressed("Space"));  // names are exact and lower case
  }
  // Three rounds over three bad names make nine queries but only three errors, one for each name.
  EXPECT_EQ(tw.log.count_level(LogLevel::Error), 3);
  EXPECT_TRUE(tw.log.contains(
      "Input: no axis named 'Horizntal' is defined in the project settings; it reads as 0"));
  EXPECT_TRUE(tw.log.contains("Input: there is no key named 'Space'; it reads as not pressed"));
}

// The round trip also proves the names distinct: if two keys shared one, the lookup could return
// only one of them and the other would fail.
TEST(Input, EveryKeyIsFoundByItsNameAndNothingElseIs) {
  for (int k = 0; k < kKeyCount; ++k) {
    const Key key = Key(k);
    EXPECT_EQ(key_from_name(key_name(key)), key) << key_name(key);
  }
  // Near misses: a name cut short, one run on, spaces before and after, a wrong case. Only a match
  // of the whole string counts.
  for (const char* name : {"", "Space", "spac", "spaces", " space", "mouse 3", "f13", "a "}) {
    EXPECT_EQ(key_from_name(name), std::nullopt) << "'" << name << "'";
  }
}

TEST(Input, InstallTakesTheProjectsDefinitionsOverTheDefaults) {
  testing_support::TestWorld tw{kFrame};
  auto& settings = tw->add_service(std::make_unique<ProjectSettings>());
  // The settings are in the world and filled in before install runs. Only the buttons are given,
  // which shows that buttons and axes fall back to the defaults separately.
  settings.buttons = {{"Jump", {"j"}}};
  Input& input = Input::install(tw.world());
  auto& source = input.set_source(std::make_unique<TestInputSource>());
  source.key_down(Key::J);
  source.key_down(Key::D);
  tw.frame();
  EXPECT_TRUE(input.button_pressed("Jump"));
  EXPECT_FLOAT_EQ(input.axis_raw("Horizontal"), 1.0f);  // no axes in the project: the defaults
}

}  // namespace

namespace {

// Writes each touch as finger, "+" if it began, "@" position, "d" delta, "-" if it ended, then a
// space. So "0+@0.20,0.70d0.00,0.00 " is finger 0 newly down and not yet moved. The text also pins
// the number of touches and their order.
std::string touches_of(const Input& input) {
  std::string out;
  for (const Touch& t : input.touches()) {
    out += fmt::format("{}{}@{:.2f},{:.2f}d{:.2f},{:.2f}{} ", t.finger, t.began ? "+" : "", t.position.x, t.position.y,
                       t.delta.x, t.delta.y, t.ended ? "-" : "");
  }
  return out;
}

}  // namespace

TEST(Input, FingersAreFollowedFrameByFrameAndLiftedOnesListedOnce) {
  InputWorld w;
  w.source.touch_down(0, {0.2f, 0.7f});
  w.source.touch_down(1, {0.8f, 0.5f});
  w.tw.frame();
  EXPECT_EQ(touches_of(w.input), "0+@0.20,0.70d0.00,0.00 1+@0.80,0.50d0.00,0.00 ");
  w.source.touch_move(0, {0.25f, 0.6f});
  // The delta is taken after clamping: 1.00 - 0.80 = 0.20, not the 0.70 that was asked for.
  w.source.touch_move(1, {1.5f, 0.5f});  // clamped to the screen
  w.tw.frame();
  EXPECT_EQ(touches_of(w.input), "0@0.25,0.60d0.05,-0.10 1@1.00,0.50d0.20,0.00 ");
  w.source.touch_up(0);
  w.source.touch_up(7);
  w.tw.frame();
  // A lifted finger stays listed for the frame of its lift, at its last position and marked as
  // ended, so a reader can still see it go. Finger 7 was never down and adds no entry.
  EXPECT_EQ(touches_of(w.input), "0@0.25,0.60d0.00,0.00- 1@1.00,0.50d0.00,0.00 ");
  w.tw.frame();
  EXPECT_EQ(touches_of(w.input), "1@1.00,0.50d0.00,0.00 ");
  EXPECT_TRUE(w.tw.log.contains("Input: finger 7 is not down; its lift is ignored"));
}

TEST(Input, SwitchesFlipByNameAndTheFlashlightByItsKey) {
  InputWorld w;
  EXPECT_FALSE(w.input.toggled("flashlight"));
  w.source.key_down(Key::F);
  w.tw.frame();
  EXPECT_TRUE(w.input.toggled("flashlight"));
  // toggled is the lasting state and flipped the edge, true just in the frame the state changed.
  EXPECT_TRUE(w.input.flipped("flashlight"));
  w.tw.frame();  // held: no second flip
  EXPECT_TRUE(w.input.toggled("flashlight"));
  EXPECT_FALSE(w.input.flipped("flashlight"));
  w.source.key_up(Key::F);
  w.tw.frame();
  // Letting the key go changes nothing; only a new press would flip the switch back.
  EXPECT_TRUE(w.input.toggled("flashlight"));
  EXPECT_FALSE(w.input.toggled("pause"));
}
