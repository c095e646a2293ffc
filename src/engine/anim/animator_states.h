#pragma once
// The states of an animator file: which clip each state plays and when it hands over to
// another. Beside "parameters" and "layers" a file may list
//
//   "states": [
//     {"name": "Idle", "clip": "idle", "loop": true, "speed": 1, "layer": 0,
//      "transitions": [{"to": "Walk", "fade": 0.25,
//                       "conditions": [{"parameter": "AnimState", "equals": 1}]}]},
//     {"name": "Shoot", "clip": "shoot", "loop": false,
//      "transitions": [{"to": "Idle", "exitTime": 1, "fade": 0.1}]}],
//   "anyState": [{"to": "Hit", "fade": 0.1, "conditions": [{"parameter": "Hit", "is": true}]}]
//
// A layer starts in its first state. A transition fires when all its conditions hold and, with
// "exitTime", once the state has played that many times its clip's length; the fade is the
// cross-fade in seconds. Conditions: int and float parameters take "equals", "notEquals",
// "greater" or "less" and a number; bools take "is"; a trigger takes nothing and is used up
// when its transition fires. "anyState" transitions are tried first, from every state of
// their target's layer but the target itself.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct AnimatorParameter;
struct AssetProblem;

enum class ConditionOp { Equals, NotEquals, Greater, Less, Is, Trigger };

struct AnimatorCondition {
  int parameter = 0;  // id in the parameter list
  ConditionOp op = ConditionOp::Trigger;
  float number = 0;   // compared with int and float parameters
  bool flag = false;  // "is"
};

struct AnimatorTransition {
  int to = 0;           // state index
  float fade = 0;       // seconds [Limit: 0..60]
  float exit_time = -1; // in clip lengths; < 0: none
  std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
  std::string name;
  std::string clip;   // a clip of the animated model, by name
  bool loop = true;
  float speed = 1;    // [Limit: -100..100]
  int layer = 0;
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorStates {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> any_state;
  int find(const std::string& name) const;  // index or -1
  // The first state of `layer`, or -1.
  int entry(int layer) const;
};

// Reads "states" and "anyState" of a parsed animator file; false with the problem reported.
bool parse_animator_states(const nlohmann::json& doc, const std::vector<AnimatorParameter>& parameters, int layers,
                           AssetProblem& r, AnimatorStates& out);

}  // namespace engine
