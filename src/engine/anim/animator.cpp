#include "engine/anim/animator.h"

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
  values_.clear();
  layer_weights_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters()) {
    values_.push_back(Value{p.default_float, p.default_int, p.default_bool, 0.0f});
  }
  layer_weights_.assign(size_t(controller_->layer_count()), 0.0f);
  layer_weights_[0] = 1.0f;
}

void Animator::warn_once(const std::string& key, const std::string& text) const {
  if (!warned_.insert(key).second) return;
  log_warningf("Animator on '{}': {}", object().name(), text);
}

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
    v->velocity = 0.0f;
  }
}

void Animator::set_float(std::string_view name, float value, float damp_time, float step) {
  Value* v = slot(name, AnimatorParameterType::Float);
  if (!v) return;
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
  layer_weights_[size_t(layer)] = weight > 0.0f ? (weight < 1.0f ? weight : 1.0f) : 0.0f;
}

}  // namespace engine
