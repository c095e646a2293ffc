/*
 * Reads a JSON input script into a list of events and plays it back as if devices had sent them.
 * Parser goes through the whole document and gathers its problems, and a script with any problem
 * is rejected. Each "wait_scene" starts a new segment, numbered upwards in file order.
 * InputScriptPlayer::poll sends the releases owed from the last call, notes scene loads, moves on
 * to the next segment once its scene has loaded, and passes due events to fire. fire writes into
 * the InputFrame, except for clicks, which act on the scene's button at once.
 */
#include "engine/input/input_script.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/atomic_file.h"
#include "engine/io/json_reader.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"

namespace engine {

namespace {

using nlohmann::json;
using Action = InputScriptEvent::Action;

constexpr int kVersion = 1;

struct ActionName {
  std::string_view name;
  Action action;
};
// Ties the JSON member name of an action to its enumerator. A new action needs an entry here with
// a larger array size, and a case both in Parser::action and in InputScriptPlayer::fire.
constexpr std::array<ActionName, 18> kActions{{
    {"key_down", Action::KeyDown},
    {"key_up", Action::KeyUp},
    {"tap", Action::Tap},
    {"button_down", Action::ButtonDown},
    {"button_up", Action::ButtonUp},
    {"tap_button", Action::TapButton},
    {"axis", Action::Axis},
    {"mouse", Action::Mouse},
    {"scroll", Action::Scroll},
    {"click", Action::Click},
    {"wait_scene", Action::WaitScene},
    {"touch_down", Action::TouchDown},
    {"touch_move", Action::TouchMove},
    {"touch_up", Action::TouchUp},
    {"toggle", Action::Toggle},
    {"pad_axis", Action::PadAxis},
    {"pad_button", Action::PadButton},
    {"pad_tap", Action::PadTap},
}};
constexpr std::string_view kScriptKeys[] = {"format", "events", "comment"};
// Written out by hand for the messages, so it has to be kept in step with kActions.
constexpr std::string_view kActionList =
    "key_down, key_up, tap, button_down, button_up, tap_button, axis, mouse, scroll, click, wait_scene, touch_down, "
    "touch_move, touch_up, toggle, pad_axis, pad_button, pad_tap";

const JsonObjectRule kScriptRule{
    "an input script is a JSON object with \"format\" and \"events\"", kScriptKeys, [](std::string_view key) {
      return fmt::format("unknown member '{}'; a script has \"format\", \"events\" and may have \"comment\"", key);
    }};

// An event's members: its time, its action (one of kActions) and what goes with them.
const std::vector<std::string_view> kEventKeys = [] {
  // The action names are taken from kActions, so a new entry there is an allowed member at once.
  // kEventRule uses this list, and objects in one file are initialised in the order they are
  // defined, so the list has to stay above it.
  std::vector<std::string_view> keys{"at", "frame", "value", "position", "down", "comment"};
  for (const ActionName& a : kActions) keys.push_back(a.name);
  return keys;
}();
const JsonObjectRule kEventRule{
    "an event must be an object such as {\"at\": 1.5, \"tap\": \"space\"}", kEventKeys, [](std::string_view key) {
      return fmt::format("unknown member '{}'; an event has \"at\" or \"frame\", one of {}, and may have \"comment\"",
                         key, kActionList);
    }};

// Gives a pointer into kActions, or null for other members such as "at"; `event` relies on that to
// pick the actions out of an event's members.
const ActionName* find_action(std::string_view name) {
  for (const ActionName& a : kActions) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// A short rendering of a bad value for messages.
std::string shown(const json& v) {
  std::string s = v.dump();
  // 37 bytes and three dots make 40, the longest text that is shown uncut.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

bool finite_number(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }
// Axis values, pointer motion and scroll are floats: 1e39 would arrive as infinity.
bool float_number(const json& v) {
  // The limit is tested on the double, before the value is narrowed to float.
  return finite_number(v) && std::fabs(v.get<double>()) <= double(std::numeric_limits<float>::max());
}

// Checks a parsed document and turns it into events. `errors_` belongs to the caller and may
// already hold entries, so success is kept in `ok_` and not judged by whether the list is empty.
// `segment_` and `fingers_down_` build up over the events in file order, so one Parser serves one
// document.
class Parser {
 public:
  Parser(std::string_view file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

  // Adds "file:pointer: message", or "file: message" when the pointer is empty, and marks the
  // script as failed. It does not stop the parse: most callers carry on, so that one run reports
  // as many problems as it can.
  void error(const std::string& pointer, std::string_view message) {
    if (pointer.empty()) {
      errors_.push_back(fmt::format("{}: {}", file_, message));
    } else {
      errors_.push_back(fmt::format("{}:{}: {}", file_, pointer, message));
    }
    ok_ = false;
  }
  bool ok() const { return ok_; }

  void root(const json& doc, std::vector<InputScriptEvent>& out) {
    for (const JsonProblem& p : object_problems(doc, "", kScriptRule)) error(p.pointer, p.message);
    // The member lookups below need an object.
    if (!doc.is_object()) return;
    comment(doc, "");
    if (!doc.contains("format")) {
      error("", fmt::format("missing \"format\" (this reader knows format {})", kVersion));
    } else if (const json& v = doc["format"]; !v.is_number_integer() || v.get<int64_t>() != kVersion) {
      // The type has to be an integer, so 1.0 is refused as well as 2.
      error("/format", fmt::format("format {} is not known; this reader knows format {}", shown(v), kVersion));
    }
    if (!doc.contains("events")) {
      error("", "missing \"events\" (a list of events)");
      return;
    }
    const json& events = doc["events"];
    if (!events.is_array()) {
      error("/events", "must be a list of events");
      return;
    }
    for (size_t i = 0; i < events.size(); ++i) event(events[i], fmt::format("/events/{}", i), out);
  }

 private:
  void comment(const json& obj, const std::string& pointer) {
    if (obj.contains("comment") && !obj["comment"].is_string()) error(pointer + "/comment", "must be text");
  }

  // Checks one event and appends it only when nothing in it was wrong. The time, the number of
  // actions and members that go with some other action are checked here; what the action itself
  // needs is left to `action`.
  void event(const json& e, const std::string& p, std::vector<InputScriptEvent>& out) {
    const size_t errors_before = errors_.size();
    for (const JsonProblem& problem : object_problems(e, p, kEventRule)) error(problem.pointer, problem.message);
    if (!e.is_object()) return;
    InputScriptEvent ev;
    ev.where = file_ + ":" + p;
    std::vector<const ActionName*> actions;
    // Collects the actions instead of stopping at the first, so that an event with two can be
    // refused with both named.
    for (const auto& [key, value] : e.items()) {
      if (const ActionName* a = find_action(key)) actions.push_back(a);
    }
    comment(e, p);

    const bool has_at = e.contains("at"), has_frame = e.contains("frame");
    // The wait has to be the sole action. With a second one beside it, the event goes through the
    // ordinary time checks and is then refused for having two.
    const bool is_wait = actions.size() == 1 && actions[0]->action == Action::WaitScene;
    if (is_wait) {
      // A wait has no time of its own: it ends when its scene loads.
      if (has_at || has_frame) error(p, "a \"wait_scene\" event has no \"at\" or \"frame\"; it waits for the load");
    } else if (has_at && has_frame) {
      error(p, "has both \"at\" and \"frame\"; give one");
    } else if (!has_at && !has_frame) {
      error(p, "needs \"at\" (seconds of game time) or \"frame\" (frame number from 1)");
    } else if (has_at) {
      const json& v = e["at"];
      if (finite_number(v) && v.get<double>() >= 0.0) {
        ev.at = v.get<double>();
      } else {
        error(p + "/at", fmt::format("must be a number of seconds >= 0, not {}", shown(v)));
      }
    } else {
      const json& v = e["frame"];
      // 2.0 is refused because JSON reads it as a floating-point number. An unsigned number beyond
      // the range of int64_t turns negative in the conversion and fails the >= 1 test.
      if ((v.is_number_unsigned() || v.is_number_integer()) && v.get<int64_t>() >= 1) {
        ev.frame = v.get<uint64_t>();
      } else {
        error(p + "/frame", fmt::format("must be a whole frame number from 1, not {}", shown(v)));
      }
    }

    if (actions.empty()) {
      error(p, fmt::format("has no action; give one of {}", kActionList));
    } else if (actions.size() > 1) {
      error(p, fmt::format("has more than one action ('{}' and '{}'); give one per event", actions[0]->name,
                           actions[1]->name));
    } else {
      action(e, p, *actions[0], ev);
    }
    const bool takes_value =
        actions.size() == 1 && (actions[0]->action == Action::Axis || actions[0]->action == Action::PadAxis);
    // "value", "down" and "position" are known members, so kEventRule lets them through on any
    // event. This check and the two after it catch them beside an action that does not use them.
    if (e.contains("value") && !takes_value) {
      error(p + "/value", "\"value\" belongs to an \"axis\" or \"pad_axis\" event");
    }
    if (e.contains("down") && (actions.size() != 1 || actions[0]->action != Action::PadButton)) {
      error(p + "/down", "\"down\" belongs to a \"pad_button\" event");
    }
    const bool places_finger =
        actions.size() == 1 && (actions[0]->action == Action::TouchDown || actions[0]->action == Action::TouchMove);
    if (e.contains("position") && !places_finger) {
      error(p + "/position", "\"position\" belongs to a \"touch_down\" or \"touch_move\" event");
    }
    // Compared with the count on entry, because `ok_` may already be false from an earlier event.
    if (errors_.size() != errors_before) return;
    // A wait carries the number of the part it opens: for an event, a wait and another event the
    // segments are 0, 1, 1. poll depends on this, as it knows a wait it has yet to pass by its
    // segment differing from the current one.
    if (ev.action == Action::WaitScene) ++segment_;
    ev.segment = segment_;
    out.push_back(std::move(ev));
  }

  // Reads the action's members into the fields of `ev` that fire later uses for it. Names of
  // project buttons, axes, switches and scenes are checked for being non-empty text, not for
  // whether they exist. After an error the field keeps its default, and `event` then drops the
  // whole event.
  void action(const json& e, const std::string& p, const ActionName& a, InputScriptEvent& ev) {
    ev.action = a.action;
    const std::string ap = p + "/" + std::string(a.name);
    // `e` is const, so [] cannot add a missing member; the member is there because `a` was found
    // among the event's keys.
    const json& v = e[std::string(a.name)];
    switch (a.action) {
      case Action::KeyDown:
      case Action::KeyUp:
      case Action::Tap: {
        if (!v.is_string()) {
          error(ap, fmt::format("must be a key name such as \"space\" or \"mouse 0\", not {}", shown(v)));
        } else if (auto k = key_from_name(v.get<std::string>())) {
          ev.key = *k;
        } else {
          error(ap, fmt::format("unknown key '{}'", v.get<std::string>()));
        }
        return;
      }
      case Action::ButtonDown:
      case Action::ButtonUp:
      case Action::TapButton:
        if (v.is_string() && !v.get<std::string>().empty()) {
          ev.name = v.get<std::string>();
        } else {
          error(ap, fmt::format("must be the name of a button of the project, such as \"Jump\", not {}", shown(v)));
        }
        return;
      case Action::Axis:
        if (v.is_string() && !v.get<std::string>().empty()) {
          ev.name = v.get<std::string>();
        } else {
          error(ap, fmt::format("must be the name of an axis of the project, such as \"Horizontal\", not {}",
                                shown(v)));
        }
        if (!e.contains("value")) {
          error(p, "an \"axis\" event needs a number \"value\"");
        } else if (float_number(e["value"])) {
          ev.value = e["value"].get<float>();
        } else {
          error(p + "/value", fmt::format("must be a number, not {}", shown(e["value"])));
        }
        return;
      case Action::Mouse:
        if (v.is_array() && v.size() == 2 && float_number(v[0]) && float_number(v[1])) {
          ev.delta = {v[0].get<float>(), v[1].get<float>()};
        } else {
          error(ap, fmt::format("must be [dx, dy] in pixels, not {}", shown(v)));
        }
        return;
      case Action::Scroll:
        if (float_number(v)) {
          ev.value = v.get<float>();
        } else {
          error(ap, fmt::format("must be a number of wheel notches, not {}", shown(v)));
        }
        return;
      case Action::WaitScene:
        if (v.is_string() && !v.get<std::string>().empty()) {
          ev.name = v.get<std::string>();
        } else {
          error(ap, fmt::format("must be the name of a scene of the build list, not {}", shown(v)));
        }
        return;
      case Action::TouchDown:
      case Action::TouchMove:
      case Action::TouchUp:
        finger(e, p, ap, v, ev);
        return;
      case Action::PadAxis:
        pad_axis(e, p, ap, v, ev);
        return;
      case Action::PadButton:
      case Action::PadTap:
        // The conditional keeps get<std::string>() away from values that are not text, for which
        // it would throw.
        if (auto b = v.is_string() ? pad_button_from_name(v.get<std::string>()) : std::nullopt) {
          ev.pad_button = *b;
        } else {
          error(ap, fmt::format("must be a pad button, one of {}, not {}", pad_button_names(), shown(v)));
        }
        // A tap has no "down" of its own: fire presses the button and the next poll lets it go.
        if (a.action == Action::PadTap) return;
        if (!e.contains("down")) {
          error(p, "a \"pad_button\" event needs \"down\": true (pressed) or false (let go)");
        } else if (e["down"].is_boolean()) {
          ev.down = e["down"].get<bool>();
        } else {
          error(p + "/down", fmt::format("must be true or false, not {}", shown(e["down"])));
        }
        return;
      case Action::Toggle:
        if (v.is_string() && !v.get<std::string>().empty()) {
          ev.name = v.get<std::string>();
        } else {
          error(ap, fmt::format("must be the name of a switch, such as \"flashlight\", not {}", shown(v)));
        }
        return;
      case Action::Click: {
        const std::string path = v.is_string() ? v.get<std::string>() : std::string();
        // Refuses "", "/A", "A/" and "A//B", for which find_object_by_path would look for an
        // object with an empty name.
        bool empty_segment = path.empty() || path.front() == '/' || path.back() == '/' ||
                             path.find("//") != std::string::npos;
        if (!v.is_string()) {
          error(ap, fmt::format("must be an object path such as \"Canvas/Panel/Button\", not {}", shown(v)));
        } else if (empty_segment) {
          error(ap, fmt::format("'{}' has an empty name in it; write names from a root object joined by '/'", path));
        } else {
          ev.name = path;
        }
        return;
      }
    }
  }

  // Sticks read -1..1, triggers 0..1: a value outside is a mistake in the script, not clamped.
  void pad_axis(const json& e, const std::string& p, const std::string& ap, const json& v, InputScriptEvent& ev) {
    // The name and the value are checked independently, so an event with both wrong gets both
    // messages.
    const auto axis = v.is_string() ? pad_axis_from_name(v.get<std::string>()) : std::nullopt;
    if (!axis) {
      error(ap, fmt::format("must be a pad axis, one of {}, not {}", pad_axis_names(), shown(v)));
    } else {
      ev.pad_axis = *axis;
    }
    if (!e.contains("value")) {
      error(p, "a \"pad_axis\" event needs a number \"value\"");
      return;
    }
    const json& value = e["value"];
    // An unknown axis gets the stick's wider range, so -0.5 beside a misspelt name gives one
    // error, about the name. Beside "left_trigger", -0.5 is out of range.
    const double lo = axis && pad_axis_is_trigger(*axis) ? 0.0 : -1.0;
    if (finite_number(value) && value.get<double>() >= lo && value.get<double>() <= 1.0) {
      ev.value = value.get<float>();
    } else {
      error(p + "/value", fmt::format("must be a number in {}..1 ({}), not {}", lo,
                                      lo == 0.0 ? "a trigger, 0 released" : "a stick, 0 at rest", shown(value)));
    }
  }

  // Fingers are followed in file order: a script lifts only fingers it has put down.
  void finger(const json& e, const std::string& p, const std::string& ap, const json& v, InputScriptEvent& ev) {
    // The range is tested on the int64_t, before the number is narrowed to int.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > kMaxScriptFinger) {
      error(ap, fmt::format("must be a finger number from 0 to {}, not {}", kMaxScriptFinger, shown(v)));
      return;
    }
    ev.finger = int(v.get<int64_t>());
    // The order of events in the file decides this, not their "at" or "frame": a "touch_up"
    // written above its "touch_down" is an error even when its time is later.
    const bool down = std::find(fingers_down_.begin(), fingers_down_.end(), ev.finger) != fingers_down_.end();
    if (ev.action == Action::TouchDown && down) {
      error(ap, fmt::format("finger {} is already down (lift it with \"touch_up\" first)", ev.finger));
    } else if (ev.action != Action::TouchDown && !down) {
      error(ap, fmt::format("finger {} is not down (put it down with \"touch_down\" first)", ev.finger));
    }
    if (ev.action == Action::TouchUp) {
      // A move adds its finger to the list again, and std::erase removes all equal entries, so one
      // lift clears the finger however often it moved.
      std::erase(fingers_down_, ev.finger);
      return;
    }
    // Reached after an error too: a finger moved without being put down is reported once and
    // counts as down from then on, which spares its later events the same message.
    fingers_down_.push_back(ev.finger);
    if (!e.contains("position")) {
      error(p, fmt::format("a \"{}\" event needs \"position\": [x, y] in 0..1 from the screen's top left",
                           ev.action == Action::TouchDown ? "touch_down" : "touch_move"));
      return;
    }
    const json& at = e["position"];
    const auto fraction = [](const json& n) { return finite_number(n) && n.get<double>() >= 0 && n.get<double>() <= 1; };
    if (at.is_array() && at.size() == 2 && fraction(at[0]) && fraction(at[1])) {
      // The position is kept in `delta`, which is where fire takes it from for touches.
      ev.delta = {at[0].get<float>(), at[1].get<float>()};
    } else {
      error(p + "/position", fmt::format("must be [x, y] with each in 0..1 from the screen's top left, not {}", shown(at)));
    }
  }

  std::string file_;
  std::vector<std::string>& errors_;
  bool ok_ = true;
  size_t segment_ = 0;  // waits seen so far
  std::vector<int> fingers_down_;
};

// Decides which objects a path may name. Inactive, hidden and soon destroyed ones are passed over,
// so a usable object of the same name further along is still found.
bool usable(const SceneObject& o) { return o.active_in_hierarchy() && !o.hidden() && !o.destroy_pending(); }

}  // namespace

// Appends the problems it finds to `errors` and gives a script only when there were none. Text
// that does not parse as JSON yields just the parse problem, since there is no document to check
// further.
std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view file,
                                              std::vector<std::string>& errors) {
  Parser parser(file, errors);
  json doc;
  if (auto problem = parse_json(text, doc, {.comments = false})) {
    parser.error(problem->pointer, problem->message);
    return std::nullopt;
  }
  InputScript script;
  script.file_ = std::string(file);
  parser.root(doc, script.events_);
  if (!parser.ok()) return std::nullopt;
  return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::vector<std::string>& errors) {
  // A regular file of bounded size only: `--input /dev/zero` must not read forever.
  std::string why;
  std::optional<std::string> text = read_file(path, &why, kMaxInputScriptBytes);
  if (!text) {
    errors.push_back(why.empty() ? fmt::format("{}: cannot read the input script", path)
                                 : fmt::format("{}: cannot read the input script ({})", path, why));
    return std::nullopt;
  }
  return parse(*text, path, errors);
}

// Walks the names in `path` down from the root objects, taking the first usable object of each
// name. That choice is final: with two usable roots named "Canvas", a child that exists only under
// the second is not found. At the first name without a match it returns null and, if `why` is
// given, says how far it got.
SceneObject* find_object_by_path(const World& world, std::string_view path, std::string* why) {
  SceneObject* at = nullptr;
  std::string walked;
  size_t begin = 0;
  // For "A/B" the last name ends at 3, `begin` becomes 4 and the loop stops. The `<=` makes an
  // empty last piece count as a name, so "A/" asks for a child named "" and does not quietly give
  // A.
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(begin, end - begin);
    SceneObject* next = nullptr;
    if (!at) {
      for (SceneObject* o : world.root_objects()) {
        if (usable(*o) && o->name() == name) {
          next = o;
          break;
        }
      }
    } else {
      for (Transform* child : at->transform().children()) {
        if (usable(child->object()) && child->object().name() == name) {
          next = &child->object();
          break;
        }
      }
    }
    if (!next) {
      if (why) {
        *why = walked.empty() ? fmt::format("there is no active root object '{}'", name)
                              : fmt::format("'{}' has no active child '{}'", walked, name);
      }
      return nullptr;
    }
    at = next;
    walked += (walked.empty() ? "" : "/") + std::string(name);
    begin = end + 1;
  }
  return at;
}

// `pending_` holds indices into the script's events, in file order; poll takes them out as they
// fire, and the events themselves stay where they are.
InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {
  pending_.reserve(script_.events().size());
  for (size_t i = 0; i < script_.events().size(); ++i) pending_.push_back(i);
}

// Tells whether a poll may still send something while game time does not advance. Owed releases go
// out on the next poll whatever the time, and events with "frame" go by the frame number. Events
// with "at" do not count, nor do those of later parts, which need a scene load first.
bool InputScriptPlayer::can_fire_while_time_stands() const {
  if (!release_keys_.empty() || !release_buttons_.empty() || !release_pads_.empty()) return true;
  return std::any_of(pending_.begin(), pending_.end(), [this](size_t index) {
    const InputScriptEvent& e = script_.events()[index];
    return e.segment == segment_ && e.frame.has_value();
  });
}

// Fills `frame` for one sample. Parts are opened before events are looked at, so the first events
// of a part can fire in the same call that sees its scene loaded.
void InputScriptPlayer::poll(World& world, InputFrame& frame) {
  // A tap's release comes first, so a key tapped again on the very next frame goes down anew.
  for (Key k : release_keys_) frame.key(k, false);
  // The names are moved out, as the list is cleared just below.
  for (std::string& b : release_buttons_) frame.button(std::move(b), false);
  for (PadButton b : release_pads_) frame.pad_button(b, false);
  release_keys_.clear();
  release_buttons_.clear();
  release_pads_.clear();

  const Time& t = world.time();
  // A changed load generation means that a scene has loaded since the last poll. The load is
  // stored with its time and frame, because the wait for it may be reached only later, when the
  // events before that wait have fired.
  if (const auto* scenes = world.find_service<SceneManager>(); scenes && scenes->load_generation() != generation_) {
    generation_ = scenes->load_generation();
    loads_.push_back({scenes->active_scene_name(), t.level_load_time, t.frame});
  }
  // Every event of this part has fired: the next part starts once its scene has loaded since
  // this part began (a load seen earlier in this part counts).
  while (!pending_.empty()) {
    const InputScriptEvent& next = script_.events()[pending_.front()];
    // Segments never fall along the list, so a front event of the current segment means that this
    // part still has events to fire.
    if (next.segment == segment_ || next.action != InputScriptEvent::Action::WaitScene) break;
    auto load = std::find_if(loads_.begin(), loads_.end(), [&](const Load& l) { return l.scene == next.name; });
    if (load == loads_.end()) break;
    segment_ = next.segment;
    // From here on the part's "at" times count from the load, not from the moment its wait was
    // reached. If the load came earlier, events already overdue by then fire in this same call.
    origin_time_ = load->time;
    // Script frames start from 1, so the frame in which the load was seen has to count as 1: seen
    // in frame 120, the origin is 119 and "frame": 1 is due in frame 120 itself.
    origin_frame_ = load->frame - 1;
    // This load and the ones before it are used up, so a second wait for the same scene needs a
    // fresh load. Later loads stay and can end the next wait within this same loop.
    loads_.erase(loads_.begin(), load + 1);
    log_infof("Input script {}: scene '{}' loaded, its part of the script starts", next.where, next.name);
    pending_.erase(pending_.begin());
  }

  // Pending events keep the script's order, and parts only grow along it, so the events of
  // later parts wait at the end: the walk stops at the first, and the list closes up in place
  // (it runs every frame, over the whole script at first).
  size_t kept = 0;
  size_t i = 0;
  for (; i < pending_.size(); ++i) {
    const size_t index = pending_[i];
    const InputScriptEvent& e = script_.events()[index];
    if (e.segment > segment_) break;
    // The small allowance absorbs the rounding of summed frame times (0.1 + 0.2 != 0.3).
    const bool due = e.segment == segment_ &&
                     (e.frame ? t.frame - origin_frame_ >= *e.frame : t.time - origin_time_ + 1e-9 >= *e.at);
    if (due) {
      // Due events fire in the script's order, not by their times: if an event at 0.5 stands above
      // one at 0.2 and a long frame passes both, the one at 0.5 goes first.
      fire(world, e, frame);
    } else {
      pending_[kept++] = index;
    }
  }
  // Entries from `kept` up to `i` have fired or been moved forward, and those from `i` on belong
  // to later parts. With five entries, the second fired and the walk stopped at the fourth, `kept`
  // is 2 and `i` is 3, so one entry goes.
  pending_.erase(pending_.begin() + std::ptrdiff_t(kept), pending_.begin() + std::ptrdiff_t(i));
}

// Carries out one due event. poll drops the event from its list afterwards whatever happens here,
// so a click that fails is logged and not tried again.
void InputScriptPlayer::fire(World& world, const InputScriptEvent& e, InputFrame& frame) {
  switch (e.action) {
    case Action::KeyDown: frame.key(e.key, true); return;
    case Action::KeyUp: frame.key(e.key, false); return;
    case Action::Tap:
      frame.key(e.key, true);
      // The release waits for the next poll, so the key reads as held for this whole frame and not
      // just as pressed and released within it.
      release_keys_.push_back(e.key);
      return;
    case Action::ButtonDown: frame.button(e.name, true); return;
    case Action::ButtonUp: frame.button(e.name, false); return;
    case Action::TapButton:
      frame.button(e.name, true);
      release_buttons_.push_back(e.name);
      return;
    case Action::Axis: frame.axis(e.name, e.value); return;
    // Pointer motion and scroll are added to the frame, so several such events due together sum
    // up.
    case Action::Mouse: frame.pointer_delta += e.delta; return;
    case Action::Scroll: frame.scroll_delta += e.value; return;
    case Action::Click: {
      std::string why;
      // The path is looked up when the click is due, not when the script is read, so it may name
      // an object that a scene brings in later.
      SceneObject* target = find_object_by_path(world, e.name, &why);
      if (!target) {
        log_errorf("Input script {}: cannot click '{}': {}", e.where, e.name, why);
        return;
      }
      Button* button = target->get_component<Button>();
      if (!button) {
        log_errorf("Input script {}: cannot click '{}': the object has no button", e.where, e.name);
        return;
      }
      // A click does not go through `frame`: it reaches the button while the poll is still
      // running, ahead of whatever the frame's other input causes.
      button->click();
      return;
    }
    case Action::TouchDown: frame.touch(e.finger, InputFrame::TouchChange::Phase::Down, e.delta); return;
    case Action::TouchMove: frame.touch(e.finger, InputFrame::TouchChange::Phase::Move, e.delta); return;
    case Action::TouchUp: frame.touch(e.finger, InputFrame::TouchChange::Phase::Up, {}); return;
    case Action::Toggle: frame.toggle(e.name); return;
    case Action::PadAxis: frame.pad_axis(e.pad_axis, e.value); return;
    case Action::PadButton: frame.pad_button(e.pad_button, e.down); return;
    case Action::PadTap:
      frame.pad_button(e.pad_button, true);
      release_pads_.push_back(e.pad_button);
      return;
    case Action::WaitScene: return;  // handled by poll
  }
}

}  // namespace engine
