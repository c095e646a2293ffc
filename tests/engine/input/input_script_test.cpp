// Input scripts: clear errors with their JSON pointer, frame-exact playback of keys and
// clicks, and the same input on every run.
#include "engine/input/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/user_interface.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Tests input scripts from JSON text to what the game sees. Bad texts are parsed and their errors
// compared; good ones are played by an InputScriptPlayer that serves as the input source of a
// small world with a canvas and a button. In that world a probe component writes one line per
// frame with input, and a click listener adds its own, so a test can compare the whole trace. This
// helper wraps a bare list of events in the format 1 envelope, so that each test spells out only
// the events.
std::string events(const std::string& list) { return R"({"format": 1, "events": [)" + list + "]}"; }

// The pointer is as deep as the fault allows: a bad value is named by its member, as in
// /events/0/at, while a missing member or a clash between two is reported on the event, as in
// /events/0. Indexes count from 0, so /events/1 is the second event.
TEST(InputScript, ErrorsNameTheFileAndTheJsonPointer) {
  struct Row {
    std::string text;
    std::string error;  // the start of one of the lines reported
  };
  // In the first row the text has 13 characters, so column 14 is just past its end, where more
  // JSON was expected.
  const std::vector<Row> rows{
      {"{\"format\": 1,", "s.json: not JSON: line 1, column 14: syntax error"},
      {"[]", "s.json: an input script is a JSON object with \"format\" and \"events\""},
      {R"({"events": []})", "s.json: missing \"format\" (this reader knows format 1)"},
      {R"({"format": 2, "events": []})", "s.json:/format: format 2 is not known; this reader knows format 1"},
      {R"({"format": 1})", "s.json: missing \"events\""},
      {R"({"format": 1, "events": {}})", "s.json:/events: must be a list of events"},
      {R"({"format": 1, "events": [], "speed": 2})", "s.json:/speed: unknown member 'speed'"},
      {events("3"), "s.json:/events/0: an event must be an object"},
      {events(R"({"tap": "space"})"), "s.json:/events/0: needs \"at\" (seconds of game time) or \"frame\""},
      {events(R"({"at": 1, "frame": 2, "tap": "x"})"), "s.json:/events/0: has both \"at\" and \"frame\"; give one"},
      {events(R"({"at": -1, "tap": "x"})"), "s.json:/events/0/at: must be a number of seconds >= 0, not -1"},
      {events(R"({"frame": 0, "tap": "x"})"), "s.json:/events/0/frame: must be a whole frame number from 1, not 0"},
      {events(R"({"frame": 1.5, "tap": "x"})"), "s.json:/events/0/frame: must be a whole frame number from 1, not 1.5"},
      {events(R"({"frame": 1, "tap": "x"}, {"frame": 2, "key_down": "shift"})"),
       "s.json:/events/1/key_down: unknown key 'shift'"},
      {events(R"({"frame": 1, "key_up": 7})"), "s.json:/events/0/key_up: must be a key name"},
      {events(R"({"frame": 1})"), "s.json:/events/0: has no action; give one of key_down, key_up, tap"},
      {events(R"({"frame": 1, "tapp": "x"})"), "s.json:/events/0/tapp: unknown member 'tapp'"},
      {events(R"({"frame": 1, "key_down": "x", "click": "A/B"})"),
       "s.json:/events/0: has more than one action ('click' and 'key_down'); give one per event"},
      {events(R"({"frame": 1, "axis": "Horizontal"})"), "s.json:/events/0: an \"axis\" event needs a number \"value\""},
      {events(R"({"frame": 1, "axis": "Horizontal", "value": "left"})"),
       "s.json:/events/0/value: must be a number, not \"left\""},
      {events(R"({"frame": 1, "tap": "x", "value": 1})"),
       "s.json:/events/0/value: \"value\" belongs to an \"axis\" or \"pad_axis\" event"},
      {events(R"({"frame": 1, "pad_axis": "left_z", "value": 1})"),
       "s.json:/events/0/pad_axis: must be a pad axis, one of left_x, left_y, right_x, right_y, left_trigger, "
       "right_trigger, not \"left_z\""},
      {events(R"({"frame": 1, "pad_axis": "left_x"})"), "s.json:/events/0: a \"pad_axis\" event needs a number \"value\""},
      {events(R"({"frame": 1, "pad_axis": "left_x", "value": -1.5})"),
       "s.json:/events/0/value: must be a number in -1..1 (a stick, 0 at rest), not -1.5"},
      {events(R"({"frame": 1, "pad_axis": "right_trigger", "value": -0.2})"),
       "s.json:/events/0/value: must be a number in 0..1 (a trigger, 0 released), not -0.2"},
      {events(R"({"frame": 1, "pad_button": "z", "down": true})"),
       "s.json:/events/0/pad_button: must be a pad button, one of a, b, x, y, back, start,"},
      {events(R"({"frame": 1, "pad_button": "a"})"),
       "s.json:/events/0: a \"pad_button\" event needs \"down\": true (pressed) or false (let go)"},
      {events(R"({"frame": 1, "pad_button": "a", "down": 1})"), "s.json:/events/0/down: must be true or false, not 1"},
      {events(R"({"frame": 1, "pad_tap": "a", "down": true})"),
       "s.json:/events/0/down: \"down\" belongs to a \"pad_button\" event"},
      {events(R"({"frame": 1, "mouse": [1]})"), "s.json:/events/0/mouse: must be [dx, dy] in pixels, not [1]"},
      {events(R"({"frame": 1, "scroll": true})"), "s.json:/events/0/scroll: must be a number of wheel notches"},
      {events(R"({"frame": 1, "button_down": ""})"), "s.json:/events/0/button_down: must be the name of a button"},
      {events(R"({"frame": 1, "click": "Canvas//Revive"})"),
       "s.json:/events/0/click: 'Canvas//Revive' has an empty name in it"},
      {events(R"({"frame": 1, "tap": "x", "comment": 5})"), "s.json:/events/0/comment: must be text"},
      {events(R"({"frame": 1, "touch_move": 0, "position": [0.5, 0.5]})"),
       "s.json:/events/0/touch_move: finger 0 is not down (put it down with \"touch_down\" first)"},
      {events(R"({"frame": 1, "touch_up": 3})"), "s.json:/events/0/touch_up: finger 3 is not down"},
      {events(R"({"frame": 1, "touch_down": 0, "position": [0.5, 0.5]}, {"frame": 2, "touch_down": 0, "position": [0, 0]})"),
       "s.json:/events/1/touch_down: finger 0 is already down (lift it with \"touch_up\" first)"},
      {events(R"({"frame": 1, "touch_down": 0, "position": [1.2, 0.5]})"),
       "s.json:/events/0/position: must be [x, y] with each in 0..1 from the screen's top left, not [1.2,0.5]"},
      {events(R"({"frame": 1, "touch_down": 0})"), "s.json:/events/0: a \"touch_down\" event needs \"position\""},
      {events(R"({"frame": 1, "touch_down": -1, "position": [0, 0]})"),
       "s.json:/events/0/touch_down: must be a finger number from 0 to 15, not -1"},
      {events(R"({"frame": 1, "tap": "x", "position": [0, 0]})"),
       "s.json:/events/0/position: \"position\" belongs to a \"touch_down\" or \"touch_move\" event"},
  };
  for (const Row& r : rows) {
    std::vector<std::string> errors;
    EXPECT_FALSE(InputScript::parse(r.text, "s.json", errors)) << r.text;
    bool found = false;
    // Finding the text at position 0 means "starts with". Some rows give only the beginning of a
    // long line, such as the pad button list, and a text may report further errors beside the
    // wanted one.
    for (const std::string& e : errors) found = found || e.rfind(r.error, 0) == 0;
    EXPECT_TRUE(found) << r.text << "\n  wanted: " << r.error << "\n  got: " << ::testing::PrintToString(errors);
  }

  // Every bad event is reported, not only the first.
  std::vector<std::string> errors;
  // The event in the middle is good but still counts, so the last one is reported as index 2. Here
  // the whole list is compared, so an extra or reordered line fails.
  EXPECT_FALSE(InputScript::parse(
      events(R"({"frame": 0, "tap": "x"}, {"frame": 2, "tap": "x"}, {"at": 1, "tap": "shift"})"), "s.json", errors));
  EXPECT_EQ(errors, (std::vector<std::string>{"s.json:/events/0/frame: must be a whole frame number from 1, not 0",
                                              "s.json:/events/2/tap: unknown key 'shift'"}));

  // The list is shared by the checks that follow; emptying it keeps earlier lines out of each
  // exact comparison.
  errors.clear();
  EXPECT_FALSE(InputScript::load("/nonexistent/run.json", errors));
  EXPECT_EQ(errors, (std::vector<std::string>{"/nonexistent/run.json: cannot read the input script"}));
  errors.clear();
  EXPECT_FALSE(InputScript::load("/dev/zero", errors));  // endless: refused, not read
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "/dev/zero: cannot read the input script (cannot read '/dev/zero': it is not a regular file)"}));
}

// A revive panel with a button, and a probe writing down each frame's input as the game sees it.
class Probe : public Component {
  GAME_COMPONENT(Probe)

 public:
  // Points at the vector of the ScriptWorld and is set right after the component is added. It has
  // to be set before the first frame with input, because on_frame writes through it unchecked.
  std::vector<std::string>* trace = nullptr;

 protected:
  void on_frame() override {
    const Input* in = world().find_service<Input>();
    if (!in) return;
    std::string line = "f" + std::to_string(world().time().frame) + ":";
    // Keys are visited in enum order, so the order within a line does not tell which was pressed
    // first. A plus marks the frame of the press, a bare name a key still down, a minus the
    // release.
    for (int i = 0; i < kKeyCount; ++i) {
      const Key k = Key(i);
      if (in->key_pressed(k)) line += fmt::format(" +{}", key_name(k));
      // A key counts as held on the frame of its press too; leaving that frame out keeps the name
      // from being written twice.
      if (in->key_held(k) && !in->key_pressed(k)) line += fmt::format(" {}", key_name(k));
      if (in->key_released(k)) line += fmt::format(" -{}", key_name(k));
    }
    // Project buttons are written apart from the keys, so one line can show both, such as "+space
    // +Jump" when the key drives the button.
    for (const char* b : {"Jump", "Fire2", "Crouch"}) {
      if (in->button_pressed(b)) line += fmt::format(" +{}", b);
      if (in->button_held(b) && !in->button_pressed(b)) line += fmt::format(" {}", b);
      if (in->button_released(b)) line += fmt::format(" -{}", b);
    }
    for (const char* a : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"}) {
      // Written as raw/smoothed, and whenever either is non-zero, so an axis easing out after
      // release still appears, as in "Vertical=0/0.05". Four significant digits keep float
      // rounding out of the text.
      if (in->axis_raw(a) != 0.0f || in->axis(a) != 0.0f) line += fmt::format(" {}={:.4g}/{:.4g}", a, in->axis_raw(a), in->axis(a));
    }
    // A line that still ends in the colon of its "f3:" prefix had no input, and quiet frames are
    // left out of the trace.
    if (line.back() != ':') trace->push_back(line);
  }
};

// A world with a scripted input source, a button to click and a probe. The listener captures this
// and the probe keeps the address of trace, so the object must stay where it was built while
// frames run.
struct ScriptWorld {
  explicit ScriptWorld(InputScript script) {
    UserInterface::install(tw.world());
    Input& input = Input::install(tw.world());
    // The input service takes ownership of the player; the pointer kept here is only borrowed, to
    // ask later whether the script has finished.
    player = &input.set_source(std::make_unique<InputScriptPlayer>(std::move(script)));
    SceneObject& canvas = tw.make("Canvas");
    canvas.add_component<Canvas>();
    SceneObject& panel = tw.make("Panel", &canvas);
    SceneObject& hidden = tw.make("Hidden", &canvas);
    // Switches off the whole branch, so the button made below it is inactive without being touched
    // itself.
    hidden.set_active(false);
    tw.make("ReviveButton", &hidden).add_component<Button>();  // same name, but inactive
    revive = &tw.make("ReviveButton", &panel).add_component<Button>();
    // Writes into the same trace as the probe, so the position of the line shows whether the click
    // came before or after the frame work.
    revive->on_click.add_listener([this] { trace.push_back("f" + std::to_string(tw->time().frame) + ": revive"); });
    tw.make("probe").add_component<Probe>().trace = &trace;
  }
  // Members are destroyed in reverse order, so trace is gone before the world takes its components
  // down. A probe hook that runs at teardown must not write to it.
  testing_support::TestWorld tw;  // 1/60 s frames
  std::vector<std::string> trace;
  InputScriptPlayer* player = nullptr;
  Button* revive = nullptr;
};

// Reports the parse errors as a test failure but still returns an empty script, because gtest's
// ASSERT macros cannot be used in a function that returns a value.
InputScript parse_or_fail(const std::string& text) {
  std::vector<std::string> errors;
  auto script = InputScript::parse(text, "s.json", errors);
  EXPECT_TRUE(script) << ::testing::PrintToString(errors);
  return script ? *script : InputScript{};
}

TEST(InputScript, DrivesKeysAndClicksFrameExactly) {
  // The two bad clicks are well-formed paths, so parsing accepts them; whether a path leads to a
  // button is only known in the running world.
  ScriptWorld w(parse_or_fail(events(R"(
    {"frame": 2, "key_down": "w"},
    {"at": 0.05, "tap": "space"},
    {"frame": 4, "click": "Canvas/Panel/ReviveButton"},
    {"frame": 4, "click": "Canvas/Panel/Missing"},
    {"frame": 5, "key_up": "w"},
    {"frame": 6, "click": "Canvas/Panel"},
    {"frame": 6, "mouse": [10, -20]},
    {"frame": 7, "axis": "Horizontal", "value": 1},
    {"frame": 7, "tap_button": "Crouch"},
    {"frame": 8, "tap": "c"},
    {"frame": 9, "axis": "Horizontal", "value": 0}
  )")));
  // One frame past the last event, to show the axis easing. Keys move Vertical by 0.05 a frame
  // (0.05, 0.1, 0.15, then back), while the scripted Horizontal is at 1 at once and eases only
  // when set to 0. Mouse pixels arrive as a tenth, 10 as 1 and -20 as -2, for one frame. Crouch
  // stays held on frame 8, without a new press, because the tap of c takes over as the button tap
  // ends.
  w.tw.frames(10);
  // 0.05 s is reached on frame 3 (3/60 s). The click reaches the button in the same frame's
  // user-interface phase, before the frame work. A tap is released on the next frame.
  EXPECT_EQ(w.trace, (std::vector<std::string>{
                         "f2: +w Vertical=1/0.05",
                         "f3: w +space +Jump Vertical=1/0.1",
                         "f4: revive",
                         "f4: w -space -Jump Vertical=1/0.15",
                         "f5: -w Vertical=0/0.1",
                         "f6: Vertical=0/0.05 Mouse X=1/1 Mouse Y=-2/-2",
                         "f7: +Crouch Horizontal=1/1",
                         "f8: +c Crouch Horizontal=1/1",
                         "f9: -c -Crouch Horizontal=0/0.95",
                         "f10: Horizontal=0/0.9",
                     }));
  // The fourth event, index 3. The message gives the part of the path that was found and the name
  // that was not.
  EXPECT_TRUE(w.tw.log.contains(
      "Input script s.json:/events/3: cannot click 'Canvas/Panel/Missing': 'Canvas/Panel' has no active child "
      "'Missing'"));
  EXPECT_TRUE(w.tw.log.contains("Input script s.json:/events/5: cannot click 'Canvas/Panel': the object has no button"));
  // Exactly the two bad clicks. Neither stops the script, as the events of frames 7 to 9 appear in
  // the trace.
  EXPECT_EQ(w.tw.log.count_level(LogLevel::Error), 2);
  EXPECT_TRUE(w.player->finished());
}

// The pad as scripts drive it: a stick held until changed, a button down and up, a tap let
// go on the next frame; in play they reach the project's axes and buttons.
TEST(InputScript, DrivesThePadFrameExactly) {
  // Both events of frame 2 take effect together, and the last event puts the stick back to rest,
  // as it would otherwise stay where it was set.
  ScriptWorld w(parse_or_fail(events(R"(
    {"frame": 2, "pad_axis": "left_y", "value": 0.6},
    {"frame": 2, "pad_button": "a", "down": true},
    {"frame": 3, "pad_button": "a", "down": false},
    {"frame": 4, "pad_tap": "b"},
    {"frame": 5, "pad_axis": "left_y", "value": 0}
  )")));
  w.tw.frames(6);
  // The stick value 0.6 reaches the Vertical axis as 0.5, raw and smoothed alike from the first
  // frame, with no ramp as for a key. Pad button a drives Jump and b drives Crouch; no key is
  // written, since the pad does not pass as one.
  EXPECT_EQ(w.trace, (std::vector<std::string>{
                         "f2: +Jump Vertical=0.5/0.5",
                         "f3: -Jump Vertical=0.5/0.5",
                         "f4: +Crouch Vertical=0.5/0.5",
                         "f5: -Crouch Vertical=0/0.45",  // let go: it eases out as the keys do
                         "f6: Vertical=0/0.4",
                     }));
  EXPECT_TRUE(w.player->finished());
  EXPECT_EQ(w.tw.log.count_level(LogLevel::Error), 0);
}

TEST(InputScript, PathsFollowActiveObjectsFromARoot) {
  // An empty script: only the objects built by the world matter here.
  ScriptWorld w(InputScript{});
  struct Row {
    const char* path;
    bool found;
    // Expected reason for a failed look-up; it is not compared when the object is found.
    const char* why;
  };
  const Row rows[] = {
      {"Canvas/Panel/ReviveButton", true, ""},
      {"Canvas/Hidden/ReviveButton", false, "'Canvas' has no active child 'Hidden'"},
      {"Panel/ReviveButton", false, "there is no active root object 'Panel'"},
      {"Canvas/Panel/ReviveButton/Deeper", false, "'Canvas/Panel/ReviveButton' has no active child 'Deeper'"},
  };
  for (const Row& r : rows) {
    std::string why;
    SceneObject* o = find_object_by_path(w.tw.world(), r.path, &why);
    EXPECT_EQ(o != nullptr, r.found) << r.path;
    if (o) {
      // Two objects share the name ReviveButton, so the result must be the active one and not
      // merely some button.
      EXPECT_EQ(o->get_component<Button>(), w.revive);
    } else {
      EXPECT_EQ(why, r.why);
    }
  }
}

// Plays one script in two fresh worlds and compares the complete traces, smoothed axis values
// included.
TEST(InputScript, TheExampleGivesTheSameInputOnEveryRun) {
  std::vector<std::string> errors;
  auto script = InputScript::load(GAME_SOURCE_DIR "/tests/engine/input/data/example_input_script.json", errors);
  // An assertion that ends the test, since the script is dereferenced below.
  ASSERT_TRUE(script) << ::testing::PrintToString(errors);
  std::vector<std::vector<std::string>> runs;
  for (int run = 0; run < 2; ++run) {
    // The script is copied into each world, so the second run starts from the same events as the
    // first.
    ScriptWorld w(*script);
    // At 60 frames a second this is 2.5 s of game time, 30 frames beyond the click checked last.
    w.tw.frames(150);
    EXPECT_TRUE(w.player->finished());
    EXPECT_EQ(w.tw.log.count_level(LogLevel::Error), 0);
    runs.push_back(w.trace);
  }
  // Equal traces alone would also hold for two empty ones, so the checks below make sure that
  // input really arrived.
  EXPECT_EQ(runs[0], runs[1]);
  // It did drive the game: a walk, a jump, the stick, the pointer, and the revive click.
  const std::vector<std::string>& t = runs[0];
  // Compares whole lines, so any additional input on the same frame makes the check fail.
  auto has = [&](const std::string& s) {
    for (const std::string& line : t) {
      if (line == s) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("f1: +w Vertical=1/0.05"));
  // At 0.05 a frame from frame 1 the axis is full on frame 20 and stays at 1, so it reads 1 here.
  EXPECT_TRUE(has("f30: w +space +Jump Vertical=1/1"));
  // The raw value is 0 while the smoothed one is still 0.45: 11 steps of 0.05 down from 1, so the
  // key counts as up since frame 60.
  EXPECT_TRUE(has("f70: Horizontal=-0.5/-0.5 Vertical=0/0.45 Mouse X=1.2/1.2 Mouse Y=-0.3/-0.3"));
  // One button is let go on the very frame another is pressed, while the stick keeps its value
  // from earlier.
  EXPECT_TRUE(has("f90: -Fire2 +Crouch Horizontal=-0.5/-0.5"));
  EXPECT_TRUE(has("f120: revive"));
}

}  // namespace
