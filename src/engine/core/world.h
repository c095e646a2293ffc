#pragma once
// The World runs the game: it owns every scene object, drives the component lifecycle,
// and runs a frame as a fixed list of phases:
//   1. queued callbacks   2. input   3. start   4. physics steps (component work, then the
//   services: agents, movers, trigger events)   5. user-interface clicks   6. frame work
//   7. routines   8. end of frame: destroys, then a pending scene load.
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_probe.h"
#include "engine/core/main_loop_queue.h"
#include "engine/core/scene_object.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "engine/math/random.h"

namespace engine {

// A service of the world (physics, navigation, audio, input, user interface, scenes...).
// Services are added in the order their phase work must run.
class WorldService {
 public:
  virtual ~WorldService() = default;
  virtual void sample_input(World&) {}                // phase 2
  virtual void physics_step(World&, float /*dt*/) {}  // phase 4, after components' step work
  virtual void dispatch_ui(World&) {}                 // phase 5
  virtual void after_routines(World&) {}              // after phase 7 (audio playback clocks)
  virtual void end_of_frame(World&) {}                // phase 8, after destroys
  // A scene's objects exist and are placed, but none of their hooks has run (navmesh bakes).
  virtual void scene_objects_created(World&) {}
};

namespace detail {
inline int next_service_id() {
  static int counter = 0;
  return counter++;
}
template <typename T>
int service_id() {
  static const int id = next_service_id();
  return id;
}
inline int next_type_list_id() {
  static int counter = 0;
  return counter++;
}
template <typename T>
int type_list_id() {
  static const int id = next_type_list_id();
  return id;
}
template <typename T>
bool is_of_type(const Component* c) {
  return dynamic_cast<const T*>(c) != nullptr;
}
}  // namespace detail

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- services ----
  template <typename T>
  T& add_service(std::unique_ptr<T> service) {
    T& ref = *service;
    const int id = detail::service_id<T>();
    if (int(service_index_.size()) <= id) service_index_.resize(id + 1, nullptr);
    service_index_[id] = service.get();
    services_.push_back(std::move(service));
    return ref;
  }
  template <typename T>
  T* find_service() const {
    const int id = detail::service_id<T>();
    return id < int(service_index_.size()) ? static_cast<T*>(service_index_[id]) : nullptr;
  }
  std::vector<WorldService*> services() const {
    std::vector<WorldService*> out;
    for (const auto& s : services_) out.push_back(s.get());
    return out;
  }
  template <typename T>
  T& service() const {
    T* s = find_service<T>();
    assert(s && "service not installed in this world");
    return *s;
  }

  // ---- objects ----
  SceneObject& create_object(std::string name = "Object", Transform* parent = nullptr);
  // For loaders: the object's components are attached without hooks, and run_creation
  // later runs them in one pass.
  SceneObject& create_object_deferred(std::string name, std::string file_id = {});
  void run_creation(const std::vector<SceneObject*>& objects);
  // Removes deferred objects whose hooks never ran (a load that failed), at once.
  void discard_unstarted(const std::vector<SceneObject*>& objects);
  void set_hidden(SceneObject& object);  // for loaded templates

  // Marks for destruction at the end of the frame; the target stays readable until then.
  // Idempotent. Destroying a transform is refused.
  void destroy(SceneObject& object);
  void destroy(Component& component);

  void set_survives_loads(SceneObject& object);

  // Active, live, visible objects only; the first in creation order. Repeated look-ups of a
  // name cost no scan until an object is made, renamed, activated or removed.
  SceneObject* find(std::string_view name) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  template <typename T>
  T* find_component() const;
  template <typename T>
  std::vector<T*> find_components() const;

  // Every live object in creation order (includes inactive and hidden ones).
  std::vector<SceneObject*> objects() const;
  std::vector<SceneObject*> root_objects() const;

  // ---- frame ----
  void step(float frame_time);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  MainLoopQueue& main_loop() { return main_loop_; }
  // The one random source of the game; seeded for repeatable runs.
  Random& random() { return random_; }
  // Times the frame's sections (null: none, the normal case). The probe must outlive its use.
  void set_frame_probe(FrameProbe* probe) { probe_ = probe; }

  // Scene unload: every object that does not survive is removed at once (used by the scene
  // manager at the end of a frame, after the destroys).
  void unload_scene_objects();
  // Runs the end-of-frame removals now (also used by the scene manager and tests).
  void process_destroys();
  // Work to do at the end of the frame, after the destroys (scene loads go here).
  void at_end_of_frame(std::function<void()> work) { end_of_frame_work_.push_back(std::move(work)); }

  int live_object_count() const;

  // Bumped by every change of a transform's placement or parent (caches compare against it).
  uint64_t transform_epoch() const { return transform_epoch_; }
  uint64_t bump_transform_epoch() { return ++transform_epoch_; }

  // Changes of watched transforms (Transform::watch_moves) since the notes were last cleared,
  // in order, repeats included. They are cleared as each frame begins, which bumps the
  // generation: a reader that last looked before the last frame has missed notes and must look
  // at everything it follows. A note may name a transform destroyed since: use notes
  // to look up, never to reach the transform.
  const std::vector<const Transform*>& noted_moves() const { return noted_moves_; }
  uint64_t notes_generation() const { return notes_generation_; }
  // The notes of the generation before this one, whole: a reader that last looked during the
  // last frame can follow what moved since without looking at everything.
  const std::vector<const Transform*>& previous_moves() const { return previous_moves_; }
  void note_move(const Transform& t) { noted_moves_.push_back(&t); }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  SceneObject& make_object(std::string name, bool lifecycle_ready);
  void register_component(Component& c);
  // The live components of one type in creation order, kept up to date from the first look-up
  // of that type on, so that look-ups by type do not test every component of the world.
  struct TypeList {
    bool (*matches)(const Component*) = nullptr;  // null: no look-up of this type yet
    std::vector<Component*> items;
  };
  const std::vector<Component*>& components_of(int type_id, bool (*matches)(const Component*)) const;
  void forget_type(Component& c);
  void unlist(Component& c);  // out of the pass lists (removal)
  static void compact(std::vector<Component*>& list, uint32_t Component::*slot, bool& holes);
  // Calls one hook on every listed component; one whose hook is the empty one leaves the list.
  static void hook_pass(std::vector<Component*>& list, bool& holes, void (Component::*hook)(),
                        bool Component::*no_work, uint32_t Component::*slot);
  std::vector<std::unique_ptr<SceneObject>>::iterator find_owned(const SceneObject& o);
  void run_created(Component& c);           // on_create, then on_enable if due
  void refresh_active(SceneObject& o);       // after an active or parent change
  void activate(SceneObject& o);
  void deactivate(SceneObject& o);
  void enable_component(Component& c);
  void disable_component(Component& c);
  void mark_destroy(SceneObject& o);
  void remove_object(SceneObject& o);
  void remove_component(Component& c);
  void start_pass();
  void physics_pass();
  void frame_pass();

  Time time_;
  Scheduler scheduler_;
  MainLoopQueue main_loop_;
  Random random_;
  uint64_t next_instance_id_ = 1;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;    // creation order; null where removed
  mutable std::vector<TypeList> type_lists_;  // by detail::type_list_id
  // The components the frame pass and the physics pass call, in creation order: every one but
  // the transforms, until its hook turns out to be the empty one. Null where one left;
  // compacted after a pass.
  std::vector<Component*> frame_list_;
  std::vector<Component*> step_list_;
  bool frame_list_holes_ = false;
  bool step_list_holes_ = false;
  std::vector<Component*> start_queue_;
  std::vector<SceneObject*> destroy_objects_;
  std::vector<Component*> destroy_components_;
  std::vector<std::function<void()>> end_of_frame_work_;
  std::vector<std::unique_ptr<WorldService>> services_;
  std::vector<WorldService*> service_index_;
  FrameProbe* probe_ = nullptr;
  bool removing_ = false;
  bool unloading_ = false;  // a scene unload marks objects without the destroy-requested hook
  uint64_t transform_epoch_ = 0;
  // find's answers by name. An object can only start to qualify for a name by being made,
  // renamed or activated, and a pointer only dangles after a removal: those bump the epoch.
  // Losing qualification (a destroy, a deactivation, hiding) is caught by checking the answer.
  struct FoundName {
    SceneObject* object = nullptr;
    uint64_t epoch = 0;
  };
  void note_object_may_qualify() { ++find_epoch_; }
  uint64_t find_epoch_ = 1;
  mutable std::map<std::string, FoundName, std::less<>> found_names_;
  std::vector<const Transform*> noted_moves_;
  std::vector<const Transform*> previous_moves_;
  uint64_t notes_generation_ = 0;
};

template <typename T>
T* World::find_component() const {
  for (Component* c : components_of(detail::type_list_id<T>(), &detail::is_of_type<T>)) {
    if (!c->active_and_enabled() || c->object().hidden()) continue;
    return dynamic_cast<T*>(c);
  }
  return nullptr;
}

template <typename T>
std::vector<T*> World::find_components() const {
  std::vector<T*> out;
  for (Component* c : components_of(detail::type_list_id<T>(), &detail::is_of_type<T>)) {
    if (!c->active_and_enabled() || c->object().hidden()) continue;
    out.push_back(dynamic_cast<T*>(c));
  }
  return out;
}

}  // namespace engine
