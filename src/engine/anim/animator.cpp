/*
 * Runs the animation of a character: it keeps parameter values, steps one state per layer through
 * a transition graph, and tells each skinned mesh which clips to play, at what time and weight.
 * Installing a controller sizes the value, weight and play arrays together, so a parameter id or a
 * layer number indexes them directly. Game logic writes values through typed setters that share
 * one lookup. Once a frame the layers advance, transitions test those values and clear the
 * triggers they used, and the outcome goes to the meshes last.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/math/smooth.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace.h"

namespace engine {

void Animator::describe(TypeInfo<Animator>& t) {
  t.property("controller", &Animator::controller, &Animator::set_controller);
}

void Animator::set_controller(std::shared_ptr<AnimatorParameterSet> controller) {
  if (controller == controller_) return;  // the same set again keeps its values
  if (started() && !object().hidden()) {
    trace_object(TraceKind::Anim, object(),
                 controller ? fmt::format("animator swapped to '{}'", controller->path) : "animator removed");
  }
  controller_ = std::move(controller);
  // clips_of compares only the model pointer, so without this reset it would keep clip indices
  // that belong to the old controller's states.
  for (Posed& p : meshes_) p.model = nullptr;  // the states' clips are looked up again
  values_.clear();
  layer_weights_.clear();
  plays_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters()) {
    values_.push_back(Value{p.default_float, p.default_int, p.default_bool, 0.0f});
  }
  layer_weights_.assign(size_t(controller_->layer_count()), 0.0f);
  layer_weights_[0] = 1.0f;
  plays_.assign(layer_weights_.size(), LayerPlay{});
  // entry gives -1 for a layer that has no states; on_frame and hand_over then skip that layer.
  for (size_t l = 0; l < plays_.size(); ++l) plays_[l].state = controller_->states().entry(int(l));
}

// The insert fails for a key seen before, which ends the call. Keys carry a prefix such as "id:"
// or "layer:", so a warning about id 1 does not silence one about layer 1. A missing name and a
// wrong type share the "name:" prefix, so only the first of the two is logged for a name.
void Animator::warn_once(const std::string& key, const std::string& text) const {
  if (!warned_.insert(key).second) return;
  log_warningf("Animator on '{}': {}", object().name(), text);
}

// Finds the id by name and uses it as the index into values_, which set_controller fills in the
// order of parameters(). The method is const so that getters can share it, which is why values_ is
// mutable. The pointer must not be kept across set_controller, which refills the vector.
Animator::Value* Animator::slot(std::string_view name, AnimatorParameterType type) const {
  const int id = controller_ ? controller_->find(name) : -1;
  if (id < 0) {
    warn_once("name:" + std::string(name),
              controller_ ? fmt::format("no parameter '{}' in '{}'", name,
                                        controller_->path.empty() ? "its parameter set" : controller_->path)
                          : fmt::format("no parameter '{}' (no parameter set is installed)", name));
    return nullptr;
  }
  const AnimatorParameter& p = controller_->parameters()[size_t(id)];
  if (p.type != type) {
    warn_once("name:" + std::string(name), fmt::format("parameter '{}' is a {}, not a {}", name, to_string(p.type),
                                             to_string(type)));
    return nullptr;
  }
  return &values_[size_t(id)];
}

void Animator::set_int(std::string_view name, int32_t value) {
  if (Value* v = slot(name, AnimatorParameterType::Int)) v->i = value;
}

int32_t Animator::get_int(std::string_view name) const {
  const Value* v = slot(name, AnimatorParameterType::Int);
  return v ? v->i : 0;
}

void Animator::set_float(std::string_view name, float value) {
  if (Value* v = slot(name, AnimatorParameterType::Float)) {
    v->f = value;
    // A plain set stops the smoothing, so a later damped call starts from rest and not with the
    // speed of an earlier one.
    v->velocity = 0.0f;
  }
}

void Animator::set_float(std::string_view name, float value, float damp_time, float step) {
  Value* v = slot(name, AnimatorParameterType::Float);
  if (!v) return;
  // Written as a negation so that a NaN damp_time also sets the value at once.
  if (!(damp_time > 0.0f)) {
    v->f = value;
    v->velocity = 0.0f;
    return;
  }
  v->f = smooth_towards(v->f, value, v->velocity, damp_time, step);
}

float Animator::get_float(std::string_view name) const {
  const Value* v = slot(name, AnimatorParameterType::Float);
  return v ? v->f : 0.0f;
}

void Animator::set_bool(std::string_view name, bool value) {
  if (Value* v = slot(name, AnimatorParameterType::Bool)) v->b = value;
}

void Animator::set_bool(int id, bool value) {
  // The count is 0 when no controller is installed, so every id is refused before controller_ is
  // dereferenced below.
  const int count = parameter_count();
  if (id < 0 || id >= count) {
    warn_once("id:" + std::to_string(id), fmt::format("no parameter with id {} (there are {})", id, count));
    return;
  }
  const AnimatorParameter& p = controller_->parameters()[size_t(id)];
  if (p.type != AnimatorParameterType::Bool) {
    warn_once("id:" + std::to_string(id),
              fmt::format("parameter {} ('{}') is a {}, not a bool", id, p.name, to_string(p.type)));
    return;
  }
  values_[size_t(id)].b = value;
}

bool Animator::get_bool(std::string_view name) const {
  const Value* v = slot(name, AnimatorParameterType::Bool);
  return v && v->b;
}

void Animator::set_trigger(std::string_view name) {
  if (Value* v = slot(name, AnimatorParameterType::Trigger)) {
    v->b = true;
    trace_object(TraceKind::Anim, object(), fmt::format("trigger '{}'", name));
  }
}

void Animator::reset_trigger(std::string_view name) {
  if (Value* v = slot(name, AnimatorParameterType::Trigger)) v->b = false;
}

bool Animator::get_trigger(std::string_view name) const {
  const Value* v = slot(name, AnimatorParameterType::Trigger);
  return v && v->b;
}

bool Animator::consume_trigger(std::string_view name) {
  Value* v = slot(name, AnimatorParameterType::Trigger);
  if (!v || !v->b) return false;
  v->b = false;
  return true;
}

float Animator::layer_weight(int layer) const {
  if (layer < 0 || layer >= layer_count()) {
    warn_once("layer:" + std::to_string(layer), fmt::format("no layer {} (there are {})", layer, layer_count()));
    return 0.0f;
  }
  return layer_weights_[size_t(layer)];
}

void Animator::set_layer_weight(int layer, float weight) {
  if (layer < 0 || layer >= layer_count()) {
    warn_once("layer:" + std::to_string(layer), fmt::format("no layer {} (there are {})", layer, layer_count()));
    return;
  }
  // A NaN weight fails the first comparison and becomes 0.
  layer_weights_[size_t(layer)] = weight > 0.0f ? (weight < 1.0f ? weight : 1.0f) : 0.0f;
}

}  // namespace engine

namespace engine {

std::string_view Animator::current_state(int layer) const {
  // plays_ is empty without a controller, so the size test also guards the dereference on the next
  // line.
  if (layer < 0 || size_t(layer) >= plays_.size() || plays_[size_t(layer)].state < 0) return {};
  return controller_->states().states[size_t(plays_[size_t(layer)].state)].name;
}

float Animator::state_time(int layer) const {
  return layer >= 0 && size_t(layer) < plays_.size() ? plays_[size_t(layer)].time : 0.0f;
}

bool Animator::fading(int layer) const {
  return layer >= 0 && size_t(layer) < plays_.size() && plays_[size_t(layer)].previous >= 0;
}

// Returns the clip index of each state in this mesh's model, or null when the mesh has no model.
// The name searches run again only when the model pointer differs from the cached one.
const std::vector<int>* Animator::clips_of(Posed& p, const SkinnedMesh& mesh) {
  const Model* model = mesh.model().get();
  if (!model) return nullptr;
  if (p.model != model) {
    p.model = model;
    p.clips.clear();
    for (const AnimatorState& s : controller_->states().states) p.clips.push_back(model->find_clip(s.clip));
  }
  return &p.clips;
}

// Takes the duration from the first live mesh whose model has the clip, so all meshes share one
// timing for transitions. Gives 0 when none has it. Needs the live pointers that on_frame sets at
// its start.
float Animator::clip_length(int state) {
  for (const Posed& p : meshes_) {
    if (!p.live) continue;
    const int i = p.clips[size_t(state)];
    if (i >= 0) return p.model->clips[size_t(i)].duration;
  }
  return 0.0f;
}

bool Animator::holds(const AnimatorTransition& t, const LayerPlay& play, float length) const {
  // exit_time counts in clip lengths: 0.9 on a 2 second clip waits until 1.8 seconds. With no
  // known length it counts in seconds. play.time is not wrapped, so 2 on a looping clip waits for
  // two full rounds. A negative exit_time means no wait.
  if (t.exit_time >= 0.0f && play.time < t.exit_time * (length > 0.0f ? length : 1.0f)) return false;
  // All conditions must hold; an empty list passes, leaving the exit time as the only test.
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[size_t(c.parameter)];
    const AnimatorParameterType type = controller_->parameters()[size_t(c.parameter)].type;
    const float x = type == AnimatorParameterType::Int ? float(v.i) : v.f;
    bool ok = false;
    switch (c.op) {
      case ConditionOp::Equals: ok = x == c.number; break;
      case ConditionOp::NotEquals: ok = x != c.number; break;
      case ConditionOp::Greater: ok = x > c.number; break;
      case ConditionOp::Less: ok = x < c.number; break;
      case ConditionOp::Is: ok = v.b == c.flag; break;
      case ConditionOp::Trigger: ok = v.b; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Triggers are cleared here and not in holds, so a trigger stays set while another condition of
// its transition still fails. Layers step in ascending order, so a trigger used by layer 0 is
// already clear when layer 1 looks.
void Animator::enter(LayerPlay& play, const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    if (c.op == ConditionOp::Trigger) values_[size_t(c.parameter)].b = false;  // used up
  }
  // Without a fade there is no previous state, which keeps hand_over from dividing by a zero fade.
  // A transition during a fade drops the older state and fades from the one that was coming in.
  play.previous = t.fade > 0.0f ? play.state : -1;
  play.previous_time = play.time;
  play.state = t.to;
  play.time = 0.0f;
  play.fade = t.fade;
  play.faded = 0.0f;
  if (trace_on(TraceKind::Anim)) {
    const AnimatorState& state = controller_->states().states[size_t(t.to)];
    trace_object(TraceKind::Anim, object(), fmt::format("state '{}' entered, clip '{}' started", state.name, state.clip));
  }
}

void Animator::on_frame() {
  if (!controller_ || controller_->states().states.empty()) return;
  if (!meshes_found_) {
    for (SkinnedMesh* m : object().get_components_in_children<SkinnedMesh>(true)) meshes_.push_back({m, nullptr, {}});
    meshes_found_ = true;
  }
  // Each mesh looked up once a frame, for the states' lengths and the hand-over alike.
  for (Posed& p : meshes_) {
    SkinnedMesh* mesh = p.mesh.get();
    p.live = mesh && clips_of(p, *mesh) ? mesh : nullptr;
  }
  const AnimatorStates& graph = controller_->states();
  const float dt = world().time().delta;
  for (size_t l = 0; l < plays_.size(); ++l) {
    LayerPlay& play = plays_[l];
    if (play.state < 0) continue;
    const AnimatorState& state = graph.states[size_t(play.state)];
    // Time moves before the transitions are tested, so an exit time reached in this frame fires in
    // this frame.
    play.time += dt * state.speed;
    if (play.previous >= 0) {
      play.previous_time += dt * graph.states[size_t(play.previous)].speed;
      // The fade runs in plain seconds, whatever the states' speeds. With a fade of 0.2 and frames
      // of 0.1, the second frame after entry ends it.
      play.faded += dt;
      if (play.faded >= play.fade) play.previous = -1;
    }
    const float length = clip_length(play.state);
    const AnimatorTransition* fire = nullptr;
    // Transitions from any state come before the state's own, and the first match in file order
    // wins. The target must be on this layer, and must not be the current state, or it would
    // restart each frame while its conditions hold.
    for (const AnimatorTransition& t : graph.any_state) {
      if (graph.states[size_t(t.to)].layer == int(l) && t.to != play.state && holds(t, play, length)) {
        fire = &t;
        break;
      }
    }
    for (size_t i = 0; !fire && i < state.transitions.size(); ++i) {
      if (holds(state.transitions[i], play, length)) fire = &state.transitions[i];
    }
    // At most one transition fires per layer and frame.
    if (fire) enter(play, *fire);
  }
  hand_over();
}

void Animator::hand_over() {
  const AnimatorStates& graph = controller_->states();
  for (Posed& p : meshes_) {
    SkinnedMesh* mesh = p.live;
    if (!mesh) continue;
    const std::vector<int>* clips = &p.clips;
    const Model& model = *p.model;
    playing_.clear();
    auto add = [&](int state_index, float time, float weight) {
      const AnimatorState& s = graph.states[size_t(state_index)];
      const int clip = (*clips)[size_t(state_index)];
      // A model without the clip skips this entry only; its other clips, and other meshes, still
      // play.
      if (clip < 0) {
        warn_once("clip:" + s.clip, fmt::format("state '{}' plays clip '{}', which {} lacks", s.name, s.clip, model.path));
        return;
      }
      const float length = model.clips[size_t(clip)].duration;
      float t = time;
      // The double fmod brings negative times into range: -0.5 on a 2 second clip gives -0.5, then
      // 1.5, then 1.5. Clips that do not loop stop at either end.
      if (length > 0.0f) t = s.loop ? std::fmod(std::fmod(time, length) + length, length) : std::clamp(time, 0.0f, length);
      playing_.push_back({clip, t, weight});
    };
    for (size_t l = 0; l < plays_.size(); ++l) {
      const LayerPlay& play = plays_[l];
      // Layer 0 plays at full weight whatever set_layer_weight stored for it.
      const float w = l == 0 ? 1.0f : layer_weights_[l];
      if (play.state < 0 || !(w > 0.0f)) continue;
      if (play.previous >= 0) {
        // The old state goes in first at the full layer weight, and the new one follows with a
        // rising weight: 0.1 seconds into a 0.4 second fade it has a quarter of w.
        add(play.previous, play.previous_time, w);
        add(play.state, play.time, w * std::min(play.faded / play.fade, 1.0f));
      } else {
        add(play.state, play.time, w);
      }
    }
    mesh->set_playback(playing_);
  }
}

}  // namespace engine
