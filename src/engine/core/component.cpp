/*
 * Toggles a component and forwards its routine calls to the world's scheduler. A toggle reaches
 * the hooks only while the object is ready, active and not being destroyed; otherwise just the
 * flag changes. The scheduler is handed the component itself when routines are started, or are
 * stopped or looked up by name.
 */
#include "engine/core/component.h"

#include <cassert>

#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

void Component::check_object_live() const {
  assert(object_live_ == (object_->active_in_hierarchy() && !object_->destroy_pending()) &&
         "a change of the object's activity or destruction was not mirrored into its components");
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  if (object_->lifecycle_ready_ && !object_->hidden()) {
    trace_object(TraceKind::Active, *object_, fmt::format("{} {}", type_name(), enabled ? "enabled" : "disabled"));
  }
  enabled_ = enabled;
  if (!object_->lifecycle_ready_ || !object_->active_in_hierarchy() || destroy_pending_ ||
      object_->destroy_pending())
    return;
  World& w = world();
  if (enabled) {
    if (!created_) {
      // Set before the call, so that a set_enabled nested in on_create cannot run the hook a
      // second time.
      created_ = true;
      on_create();
    }
    // Both flags are read afresh: on_create may have switched the component off, or off and on
    // again.
    if (enabled_ && !enabled_fired_) w.enable_component(*this);
  } else {
    w.disable_component(*this);
  }
}

RoutineHandle Component::start_routine(Routine routine, std::string_view name) {
  return world().scheduler().start(*this, std::move(routine), name);
}

void Component::stop_routine(const RoutineHandle& handle) { world().scheduler().stop(handle); }
void Component::stop_routines_named(std::string_view name) { world().scheduler().stop_named(*this, name); }
void Component::stop_all_routines() { world().scheduler().stop_all(*this); }
void Component::closing_step(std::function<void()> step) { world().scheduler().set_closing(*this, std::move(step)); }
bool Component::routine_running(std::string_view name) const {
  return object_->world().scheduler().running_named(*this, name);
}

}  // namespace engine
