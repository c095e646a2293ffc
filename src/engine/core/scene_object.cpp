/*
 * Changes an object's tag, layer, name and active flag, and takes in new components. Tag, layer
 * and activity changes are traced before the field is written, and only for objects that are not
 * hidden and have finished loading. A new component is linked to its object and world before it is
 * registered and its creation hooks may run.
 */
#include "engine/core/scene_object.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name, uint64_t id)
    : world_(&world), instance_id_(id), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Components go in reverse order; the transform (first) goes last.
  while (!components_.empty()) components_.pop_back();
}

void SceneObject::set_tag(std::string tag) {
  if (tag.empty()) tag = "Untagged";
  if (tag != tag_ && lifecycle_ready_ && !hidden_) trace_object(TraceKind::Tags, *this, fmt::format("tag '{}'", tag));
  tag_ = std::move(tag);
}

void SceneObject::set_layer(int layer) {
  if (layer < 0 || layer > 31) {
    log_errorf("Layer {} of '{}' is outside 0..31; kept {}", layer, name_, layer_);
    return;
  }
  if (layer != layer_ && lifecycle_ready_ && !hidden_) trace_object(TraceKind::Tags, *this, fmt::format("layer {}", layer));
  layer_ = layer;
}

void SceneObject::set_active(bool active) {
  if (active_self_ == active) return;
  if (lifecycle_ready_ && !hidden_) trace_object(TraceKind::Active, *this, active ? "activated" : "deactivated");
  active_self_ = active;
  world_->refresh_active(*this);
}

void SceneObject::set_name(std::string name) {
  name_ = std::move(name);
  world_->note_object_may_qualify();  // a renamed object may now answer a look-up by name
}

void SceneObject::mirror_live() {
  const bool live = active_in_hierarchy_ && !destroy_pending_;
  for (const auto& c : components_) c->object_live_ = live;
}

Component& SceneObject::attach_component(std::unique_ptr<Component> c, bool run_lifecycle) {
  // Stays valid after the move below, which hands over the pointer and leaves the component in
  // place.
  Component& ref = *c;
  ref.object_ = this;
  ref.world_ = world_;
  ref.transform_ = transform_;
  // mirror_live reaches only listed components, so a newcomer takes the flag here by the same
  // formula.
  ref.object_live_ = active_in_hierarchy_ && !destroy_pending_;
  components_.push_back(std::move(c));
  // get_component caches misses too: a null kept for this type would go on hiding the new
  // component.
  lookups_.clear();
  world_->register_component(ref);
  if (run_lifecycle && lifecycle_ready_) world_->run_created(ref);
  return ref;
}

}  // namespace engine
