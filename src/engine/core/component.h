#pragma once
// Component: the unit of game logic hung on a scene object. One place in the engine
// (the World) drives the hooks; no component calls another's hooks.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider;
class TypeInfoBase;

// Declares a component type's registry name (the name scenes and logs use).
#define GAME_COMPONENT(Name)                                            \
 public:                                                                \
  static constexpr std::string_view kTypeName = #Name;                  \
  std::string_view type_name() const override { return kTypeName; }    \
                                                                        \
 private:

class Component : public Anchored {
 public:
  Component() = default;
  virtual ~Component();

  virtual std::string_view type_name() const = 0;

  SceneObject& object() const { return *object_; }
  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not on its way out.
  bool active_and_enabled() const {
#ifndef NDEBUG
    check_object_live();
#endif
    return enabled_ && !destroy_pending_ && object_live_;
  }
  bool started() const { return started_; }
  bool destroy_pending() const { return destroy_pending_; }

  // Timed routines owned by this component (they end with it).
  RoutineHandle start_routine(Routine routine, std::string_view name = {});
  void stop_routine(const RoutineHandle& handle);
  void stop_routines_named(std::string_view name);
  void stop_all_routines();
  // Registers the closing step of the routine that is running now: it runs once if the
  // routine is cut off by a stop, a disable or a deactivation before reaching its end.
  void closing_step(std::function<void()> step);
  bool routine_running(std::string_view name) const;

  // Component look-ups on the same object.
  template <typename T>
  T* get_component() const;

 protected:
  // Hooks, each optional.
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_start() {}
  // The empty ones mark the component as having no such work, and the world's passes leave it
  // out from then on (an override never calls them).
  virtual void on_frame() { no_frame_work_ = true; }
  virtual void on_physics_step() { no_step_work_ = true; }
  virtual void on_trigger_enter(Collider& /*other*/) {}
  virtual void on_trigger_exit(Collider& /*other*/) {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  // The object (or an ancestor) has just been marked for destruction by game code, and its
  // children are not marked yet: a component may move children it does not own out of the
  // doomed subtree (a platform sets down its rider). Not called when a scene is unloaded.
  virtual void on_destroy_requested() {}

 private:
  friend class World;
  friend class SceneObject;
  friend class Scheduler;
  friend class LifecycleAccess;

  void check_object_live() const;  // asserts that object_live_ mirrors the object

  // Set when the component is attached, and fixed from then on: the hot paths read the world
  // and the transform without going through the object.
  SceneObject* object_ = nullptr;
  World* world_ = nullptr;
  Transform* transform_ = nullptr;
  // The object is active in the hierarchy and not on its way out; the object keeps it up to
  // date (SceneObject::mirror_live), so that active_and_enabled reads no memory of the object.
  bool object_live_ = false;
  bool enabled_ = true;
  bool created_ = false;       // on_create has run
  bool enabled_fired_ = false; // on_enable has run and on_disable has not
  bool started_ = false;
  bool destroy_pending_ = false;
  bool in_start_queue_ = false;
  uint32_t world_index_ = 0;   // position in the world's ordered component list
  bool no_frame_work_ = false;  // its on_frame is the empty one
  bool no_step_work_ = false;   // its on_physics_step is the empty one
  static constexpr uint32_t kUnlisted = ~0u;
  uint32_t frame_slot_ = kUnlisted;  // position in the world's list of components with frame work
  uint32_t step_slot_ = kUnlisted;   // ... with physics-step work
  std::vector<RoutineState*> routines_;
};

// Hook access for engine systems that deliver events (physics triggers, and the like).
class LifecycleAccess {
 public:
  static void trigger_enter(Component& c, Collider& other) { c.on_trigger_enter(other); }
  static void trigger_exit(Component& c, Collider& other) { c.on_trigger_exit(other); }
};

}  // namespace engine
