/*
 * Reads the state graph of an animator from JSON and checks it, replacing the names of states and
 * parameters by their indices so that playback needs no name search. States are read in a first
 * pass and their transitions in a second, since a transition may point to a state further down;
 * transitions from any state come last. The helpers return false after reporting the first problem
 * with a JSON pointer to its place, and each caller passes that false straight up.
 */
#include "engine/anim/animator_states.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/animator_parameters.h"
#include "engine/scene/json_text.h"

namespace engine {
namespace {

using nlohmann::json;

std::string fmt_number(double v) {
  std::string s = std::to_string(v);
  // to_string writes six decimals, so 60 arrives as "60.000000". Stripping zeros stops at the
  // point and leaves "60.", and the next line drops the point. The zeros of 100 before the point
  // are kept for the same reason.
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Refuses members outside `keys`, so a misspelt optional member is reported and does not silently
// fall back to its default.
bool only_keys(const json& o, std::initializer_list<const char*> keys, const std::string& pointer, AssetProblem& r,
               const char* what) {
  for (const auto& [key, value] : o.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) return r.fail(json_pointer_join(pointer, key), std::string("unknown member (") + what + ")");
  }
  return true;
}

bool number_in(const json& o, const char* key, double lo, double hi, float& out, const std::string& pointer,
               AssetProblem& r) {
  auto it = o.find(key);
  // A missing member is no error: `out` keeps the default its struct gave it.
  if (it == o.end()) return true;
  // The range test is negated so that a value that compares false with everything, such as NaN, is
  // refused too.
  if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi)) {
    return r.fail(pointer + "/" + key, "expected a number from " + fmt_number(lo) + " to " + fmt_number(hi) +
                                           ", found " + it->dump());
  }
  out = it->get<float>();
  return true;
}

// The parameter's type decides what else the condition may hold: nothing for a trigger, "is" for a
// bool, and one numeric comparison for an int or a float.
bool parse_condition(const json& c, const std::vector<AnimatorParameter>& params, const std::string& pointer,
                     AssetProblem& r, AnimatorCondition& out) {
  if (!c.is_object()) return r.fail(pointer, "expected a condition such as {\"parameter\": \"speed\", \"greater\": 0.1}");
  if (!only_keys(c, {"parameter", "equals", "notEquals", "greater", "less", "is"}, pointer, r,
                 "a condition has \"parameter\" and one of \"equals\", \"notEquals\", \"greater\", \"less\", \"is\"")) {
    return false;
  }
  auto name = c.find("parameter");
  if (name == c.end() || !name->is_string()) return r.fail(pointer + "/parameter", "a condition names a parameter");
  out.parameter = -1;
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i].name == name->get<std::string>()) out.parameter = int(i);
  }
  if (out.parameter < 0) return r.fail(pointer + "/parameter", "no parameter '" + name->get<std::string>() + "' in this file");
  const AnimatorParameterType type = params[size_t(out.parameter)].type;
  // The members are known to be valid and "parameter" is present, so the rest must be comparisons.
  // Having both "greater" and "less" gives 2 and is refused below; a range takes two conditions in
  // the transition's list.
  const int ops = int(c.size()) - 1;
  if (type == AnimatorParameterType::Trigger) {
    if (ops != 0) return r.fail(pointer, "a trigger condition holds only its \"parameter\"");
    out.op = ConditionOp::Trigger;
    return true;
  }
  if (ops != 1) return r.fail(pointer, "a condition holds exactly one comparison");
  if (type == AnimatorParameterType::Bool) {
    auto is = c.find("is");
    if (is == c.end() || !is->is_boolean()) return r.fail(pointer, "a bool condition reads {\"is\": true or false}");
    out.op = ConditionOp::Is;
    out.flag = is->get<bool>();
    return true;
  }
  static const std::pair<const char*, ConditionOp> kOps[] = {{"equals", ConditionOp::Equals},
                                                             {"notEquals", ConditionOp::NotEquals},
                                                             {"greater", ConditionOp::Greater},
                                                             {"less", ConditionOp::Less}};
  for (const auto& [key, op] : kOps) {
    auto it = c.find(key);
    if (it == c.end()) continue;
    // The limit lies well inside the float range, so the conversion below cannot overflow to
    // infinity.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || std::fabs(it->get<double>()) > 1e30) {
      return r.fail(pointer + "/" + key, "expected a finite number, found " + it->dump());
    }
    out.op = op;
    out.number = it->get<float>();
    return true;
  }
  // Reached when the single comparison is "is", which only a bool parameter accepts.
  return r.fail(pointer, "an int or float condition compares with \"equals\", \"notEquals\", \"greater\" or \"less\"");
}

// `states` must already hold every state of the file, because the target is looked up at once and
// stored as an index.
bool parse_transition(const json& t, const AnimatorStates& states, const std::vector<AnimatorParameter>& params,
                      const std::string& pointer, AssetProblem& r, AnimatorTransition& out) {
  if (!t.is_object()) return r.fail(pointer, "expected a transition such as {\"to\": \"Walk\", \"fade\": 0.2}");
  if (!only_keys(t, {"to", "fade", "exitTime", "conditions"}, pointer, r,
                 "a transition has \"to\", \"fade\", \"exitTime\" and \"conditions\"")) {
    return false;
  }
  auto to = t.find("to");
  if (to == t.end() || !to->is_string()) return r.fail(pointer + "/to", "a transition names the state it goes to");
  out.to = states.find(to->get<std::string>());
  if (out.to < 0) return r.fail(pointer + "/to", "no state '" + to->get<std::string>() + "'");
  if (!number_in(t, "fade", 0, 60, out.fade, pointer, r) || !number_in(t, "exitTime", 0, 1e6f, out.exit_time, pointer, r)) {
    return false;
  }
  auto list = t.find("conditions");
  // Conditions are optional. Without them the transition depends on its exit time alone, and
  // without that either it fires at the first test.
  if (list == t.end()) return true;
  if (!list->is_array()) return r.fail(pointer + "/conditions", "expected a list of conditions");
  for (size_t i = 0; i < list->size(); ++i) {
    AnimatorCondition c;
    if (!parse_condition((*list)[i], params, pointer + "/conditions/" + std::to_string(i), r, c)) return false;
    out.conditions.push_back(c);
  }
  return true;
}

}  // namespace

int AnimatorStates::find(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return int(i);
  }
  return -1;
}

// The state listed first among those of a layer is where that layer starts, so the order in the
// file matters. A layer without states gives -1.
int AnimatorStates::entry(int layer) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].layer == layer) return int(i);
  }
  return -1;
}

// `out` must come in empty: the second pass uses one index for both the JSON list and out.states.
// After a failure `out` may hold the states read so far, so the caller has to discard it.
bool parse_animator_states(const json& doc, const std::vector<AnimatorParameter>& params, int layers, AssetProblem& r,
                           AnimatorStates& out) {
  auto list = doc.find("states");
  if (list == doc.end()) {
    if (doc.contains("anyState")) return r.fail("/anyState", "\"anyState\" needs \"states\" to go to");
    return true;
  }
  if (!list->is_array()) return r.fail("/states", "expected a list of states");
  // Names first, so that transitions may name states listed after them.
  for (size_t i = 0; i < list->size(); ++i) {
    const json& s = (*list)[i];
    const std::string pointer = "/states/" + std::to_string(i);
    if (!s.is_object()) return r.fail(pointer, "expected a state such as {\"name\": \"Idle\", \"clip\": \"idle\"}");
    if (!only_keys(s, {"name", "clip", "loop", "speed", "layer", "transitions"}, pointer, r,
                   "a state has \"name\", \"clip\", \"loop\", \"speed\", \"layer\" and \"transitions\"")) {
      return false;
    }
    AnimatorState state;
    auto name = s.find("name");
    if (name == s.end() || !name->is_string() || name->get<std::string>().empty()) {
      return r.fail(pointer + "/name", "a state needs a non-empty name");
    }
    state.name = name->get<std::string>();
    // Only the states read so far are searched, so the later of two equal names is the one
    // reported.
    if (out.find(state.name) >= 0) return r.fail(pointer + "/name", "state '" + state.name + "' is listed twice");
    auto clip = s.find("clip");
    if (clip == s.end() || !clip->is_string()) return r.fail(pointer + "/clip", "a state names the clip it plays");
    state.clip = clip->get<std::string>();
    if (auto loop = s.find("loop"); loop != s.end()) {
      if (!loop->is_boolean()) return r.fail(pointer + "/loop", "expected true or false, found " + loop->dump());
      state.loop = loop->get<bool>();
    }
    if (!number_in(s, "speed", -100, 100, state.speed, pointer, r)) return false;
    if (auto layer = s.find("layer"); layer != s.end()) {
      // The range depends on the file's layer count: with 2 layers, 0 and 1 are accepted. This
      // lets the animator's arrays hold a place for each state's layer.
      if (!layer->is_number_integer() || layer->get<int64_t>() < 0 || layer->get<int64_t>() >= layers) {
        return r.fail(pointer + "/layer", "the layer is a whole number from 0 to " + std::to_string(layers - 1) +
                                              " (\"layers\" is " + std::to_string(layers) + "), found " + layer->dump());
      }
      state.layer = int(layer->get<int64_t>());
    }
    out.states.push_back(std::move(state));
  }
  for (size_t i = 0; i < list->size(); ++i) {
    auto ts = (*list)[i].find("transitions");
    if (ts == (*list)[i].end()) continue;
    const std::string pointer = "/states/" + std::to_string(i) + "/transitions";
    if (!ts->is_array()) return r.fail(pointer, "expected a list of transitions");
    for (size_t k = 0; k < ts->size(); ++k) {
      AnimatorTransition t;
      if (!parse_transition((*ts)[k], out, params, pointer + "/" + std::to_string(k), r, t)) return false;
      // Each layer steps its own current state, so a target on another layer would make this layer
      // play a state that is not its own.
      if (out.states[size_t(t.to)].layer != out.states[i].layer) {
        return r.fail(pointer + "/" + std::to_string(k) + "/to", "a transition stays within its state's layer");
      }
      out.states[i].transitions.push_back(std::move(t));
    }
  }
  if (auto any = doc.find("anyState"); any != doc.end()) {
    if (!any->is_array()) return r.fail("/anyState", "expected a list of transitions");
    for (size_t k = 0; k < any->size(); ++k) {
      AnimatorTransition t;
      // No layer is compared here, as there is no source state. The target's layer decides which
      // layer the transition applies to when the animator steps.
      if (!parse_transition((*any)[k], out, params, "/anyState/" + std::to_string(k), r, t)) return false;
      out.any_state.push_back(std::move(t));
    }
  }
  return true;
}

}  // namespace engine
