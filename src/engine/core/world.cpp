/*
 * Creates, activates, steps and removes scene objects and their components. A loader's objects go
 * through make_object and then run_creation, later changes of active state go through
 * refresh_active, and both routes meet in enable_component. That fills the start queue, which
 * start_pass walks before a component gets its first per-frame hook. Destruction has two stages:
 * destroy marks and queues, then process_destroys runs the last hooks and frees. Removal leaves
 * null slots in the shared lists, closed up later, so stored indices stay valid while a pass or a
 * removal is under way.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"

namespace engine {

// The scheduler is given the addresses of two clock fields; time_ is declared before scheduler_,
// so it is built first and destroyed after it.
World::World() : scheduler_(&time_.time, &time_.frame) {}

World::~World() {
  // Routines first (their frames may refer to components), then the objects, children
  // before parents are irrelevant here: nothing runs hooks during teardown.
  for (Component* c : components_) {
    if (c) scheduler_.end_all(*c);
  }
  scheduler_.sweep();
  for (auto& o : objects_) o->transform_->children_.clear();
  // Services are released after the objects, so they still exist while component destructors run.
  objects_.clear();
  services_.clear();
}

// ---------------------------------------------------------------- objects

SceneObject& World::make_object(std::string name, bool lifecycle_ready) {
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), next_instance_id_++));
  SceneObject& o = *obj;
  // A deferred object starts with both flags false, which keeps run_created and refresh_active
  // from firing hooks until run_creation sets them.
  o.lifecycle_ready_ = lifecycle_ready;
  o.active_in_hierarchy_ = lifecycle_ready;  // a loader's objects come alive in run_creation
  o.mirror_live();
  note_object_may_qualify();
  // Appending with an ever larger instance id keeps objects_ sorted by id, which the binary search
  // in find_owned depends on.
  objects_.push_back(std::move(obj));
  auto t = std::make_unique<Transform>();
  // The raw pointer is taken before the move; ownership then goes to the object.
  o.transform_ = t.get();
  o.attach_component(std::move(t), false);
  // Marked as created so that the creation loops in run_creation and activate pass over the
  // transform's on_create.
  o.transform_->created_ = true;
  return o;
}

SceneObject& World::create_object(std::string name, Transform* parent) {
  SceneObject& o = make_object(std::move(name), true);
  if (parent) o.transform_->set_parent(parent, false);
  return o;
}

SceneObject& World::create_object_deferred(std::string name, std::string file_id) {
  SceneObject& o = make_object(std::move(name), false);
  o.file_id_ = std::move(file_id);
  return o;
}

void World::run_creation(const std::vector<SceneObject*>& objects) {
  // Active flags first, so each object's hooks see the hierarchy as it will be.
  for (SceneObject* o : objects) {
    o->lifecycle_ready_ = true;
    const Transform* p = o->transform_->parent_;
    // Reads the parent's flag, so a parent must come before its children in the list. A child
    // listed first would see the false that make_object gave its deferred parent and stay
    // inactive.
    o->active_in_hierarchy_ = o->active_self_ && !o->hidden_ && (!p || p->object().active_in_hierarchy_);
    o->mirror_live();
  }
  // A name looked up while these objects were inactive may have a stored miss; the new epoch makes
  // find scan again.
  note_object_may_qualify();
  for (SceneObject* o : objects) {
    // A hook of an earlier object in this loop may have deactivated or destroyed this one.
    if (!o->active_in_hierarchy_ || o->destroy_pending_) continue;
    // Hooks may add components and so reallocate components_; the copy keeps the walk valid.
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (!c->created_ && !c->destroy_pending_) {
        c->created_ = true;
        c->on_create();
      }
    }
    // A second loop, so that on_enable of one component finds its siblings already through
    // on_create.
    for (Component* c : comps) {
      if (c->enabled_ && !c->enabled_fired_ && c->active_and_enabled()) enable_component(*c);
    }
  }
}

void World::discard_unstarted(const std::vector<SceneObject*>& objects) {
  // Backwards, so that with parents listed first a child goes before its parent.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    SceneObject* o = *it;
    assert(!o->lifecycle_ready_ && "only objects whose hooks never ran can be discarded");
    for (auto& c : o->components_) {
      // The slot is emptied, not erased: erasing here would shift the entries behind it and make
      // their world_index_ wrong for the rest of the loop.
      components_[c->world_index_] = nullptr;
      // The type lists test with dynamic_cast, so this must run while the component still exists.
      forget_type(*c);
      unlist(*c);
      if (c->in_start_queue_) std::erase(start_queue_, c.get());
    }
    if (Transform* p = o->transform_->parent_) std::erase(p->children_, o->transform_);
    // Children that are not in the list stay alive, as roots, without a pointer to a freed parent.
    for (Transform* child : o->transform_->children_) child->parent_ = nullptr;
    o->transform_->children_.clear();
    auto found = find_owned(*o);
    if (found != objects_.end()) objects_.erase(found);
  }
  note_object_may_qualify();
  std::erase(components_, nullptr);
  // Closing the gaps moved entries: in [A, null, C], C goes from index 2 to 1 and must be told.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->world_index_ = uint32_t(i);
}

std::vector<std::unique_ptr<SceneObject>>::iterator World::find_owned(const SceneObject& o) {
  // Objects are kept in creation order, so by increasing instance id. Slots emptied earlier in
  // the same removal are passed over.
  const uint64_t id = o.instance_id();
  auto lo = objects_.begin(), hi = objects_.end();
  while (lo < hi) {
    const auto mid = lo + (hi - lo) / 2;
    // The middle slot may be empty, so the probe moves right to the next object. With ids [1, 2,
    // -, -, 7] and 2 wanted, mid is 2, the probe stops at 7, hi becomes 2, and the next round
    // finds 2 at index 1.
    auto probe = mid;
    while (probe < hi && !*probe) ++probe;
    if (probe == hi) {
      hi = mid;  // [mid, hi) is all empty
      continue;
    }
    const uint64_t at = (*probe)->instance_id();
    if (at == id) return probe;
    if (at < id) {
      lo = probe + 1;
    } else {
      hi = mid;  // [mid, probe) is empty
    }
  }
  // Fallback for when the search by id misses: compares addresses, and gives end() if the object
  // is not owned here.
  return std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &o; });
}

// Sets the flags directly through the whole subtree without on_disable. refresh_active ignores
// hidden objects, so later active changes do not wake them.
void World::set_hidden(SceneObject& object) {
  object.hidden_ = true;
  object.active_in_hierarchy_ = false;
  object.mirror_live();
  for (Transform* child : object.transform_->children_) set_hidden(child->object());
}

void World::register_component(Component& c) {
  c.world_index_ = uint32_t(components_.size());
  components_.push_back(&c);
  // A transform has neither hook, and it is never started, so the passes could not learn that
  // by calling it: listed, every object's transform would be read by both passes every frame.
  if (dynamic_cast<const Transform*>(&c) == nullptr) {
    // The component remembers its position in each pass list, so that unlist can clear it without
    // a search.
    c.frame_slot_ = uint32_t(frame_list_.size());
    frame_list_.push_back(&c);
    c.step_slot_ = uint32_t(step_list_.size());
    step_list_.push_back(&c);
  }
  // A component can belong to several lists, one for its own type and one for each base looked up.
  // Types without a look-up yet have a null matches and are filled by components_of.
  for (TypeList& list : type_lists_) {
    if (list.matches && list.matches(&c)) list.items.push_back(&c);
  }
}

void World::unlist(Component& c) {
  if (c.frame_slot_ != Component::kUnlisted) {
    // Emptied in place because a pass may be walking this list by index; the holes flag has
    // compact close the gap after the next pass.
    frame_list_[c.frame_slot_] = nullptr;
    c.frame_slot_ = Component::kUnlisted;
    frame_list_holes_ = true;
  }
  if (c.step_slot_ != Component::kUnlisted) {
    step_list_[c.step_slot_] = nullptr;
    c.step_slot_ = Component::kUnlisted;
    step_list_holes_ = true;
  }
}

void World::forget_type(Component& c) {
  for (TypeList& list : type_lists_) {
    if (list.matches && list.matches(&c)) std::erase(list.items, &c);
  }
}

const std::vector<Component*>& World::components_of(int type_id, bool (*matches)(const Component*)) const {
  // Ids are handed out across the whole program, so one may lie past the end: id 5 with three
  // lists grows the vector to six. Growth can move the lists, so a returned reference must not be
  // held across the look-up of another type.
  if (int(type_lists_.size()) <= type_id) type_lists_.resize(size_t(type_id) + 1);
  TypeList& list = type_lists_[size_t(type_id)];
  if (!list.matches) {
    list.matches = matches;
    for (Component* c : components_) {
      if (c && matches(c)) list.items.push_back(c);
    }
  }
  return list.items;
}

void World::run_created(Component& c) {
  // On an inactive object nothing runs yet; activate makes up for it when the object is turned on.
  if (!c.object_->lifecycle_ready_ || !c.object_->active_in_hierarchy_) return;
  if (!c.created_) {
    c.created_ = true;
    c.on_create();
  }
  // Tested after on_create, since that hook may have disabled the component or its object.
  if (c.enabled_ && !c.enabled_fired_ && c.active_and_enabled()) enable_component(c);
}

void World::enable_component(Component& c) {
  // Set before the hook, so that a nested enable does not fire on_enable twice.
  c.enabled_fired_ = true;
  // A component starts once in its life: enabling it again after on_start does not queue it. It is
  // queued before on_enable, so it comes ahead of components which that hook enables.
  if (!c.started_ && !c.in_start_queue_) {
    c.in_start_queue_ = true;
    start_queue_.push_back(&c);
  }
  c.on_enable();
}

void World::disable_component(Component& c) {
  // A disabled component's routines end, with their closing steps.
  scheduler_.stop_all(c);
  // Keeps on_disable paired with an earlier on_enable. The component stays in the start queue if
  // it is there, and start_pass holds it until it is enabled again.
  if (c.enabled_fired_) {
    c.enabled_fired_ = false;
    c.on_disable();
  }
}

void World::refresh_active(SceneObject& o) {
  if (o.hidden_ || !o.lifecycle_ready_) return;
  const Transform* p = o.transform_->parent_;
  const bool now = o.active_self_ && (!p || p->object().active_in_hierarchy_);
  // No change here means none below on this account, so the walk down the tree ends.
  if (now == o.active_in_hierarchy_) return;
  o.active_in_hierarchy_ = now;
  o.mirror_live();
  // Needed only when turning on; find notices a lost qualification by checking its stored answer.
  if (now) note_object_may_qualify();
  if (now) {
    activate(o);
  } else {
    deactivate(o);
  }
  // A copy, since the hooks above may reparent children. Each child is then judged by the parent
  // it has now.
  std::vector<Transform*> children = o.transform_->children_;
  for (Transform* child : children) refresh_active(child->object());
}

void World::activate(SceneObject& o) {
  if (o.destroy_pending_) return;
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!c->created_ && !c->destroy_pending_) {
      c->created_ = true;
      c->on_create();
    }
  }
  for (Component* c : comps) {
    if (!o.active_in_hierarchy_) return;  // a hook turned it off again
    if (c->enabled_ && !c->enabled_fired_ && !c->destroy_pending_) enable_component(*c);
  }
}

void World::deactivate(SceneObject& o) {
  // enabled_ is left as it was, so activate can later bring back the components that were enabled
  // before.
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->destroy_pending_) continue;
    scheduler_.stop_all(*c);
    if (c->enabled_fired_) {
      c->enabled_fired_ = false;
      c->on_disable();
    }
  }
}

void World::set_survives_loads(SceneObject& object) {
  // Only root objects survive; a child is moved to the root, keeping its world placement.
  if (object.transform_->parent_) object.transform_->set_parent(nullptr, true);
  // unload_scene_objects tests this flag on roots only, so the whole subtree stays with the
  // object.
  object.survives_loads_ = true;
}

SceneObject* World::find(std::string_view name) const {
  const auto qualifies = [&](const SceneObject& o) {
    return o.active_in_hierarchy_ && !o.destroy_pending_ && !o.hidden_ && o.name_ == name;
  };
  auto known = found_names_.find(name);
  if (known != found_names_.end() && known->second.epoch == find_epoch_ &&
      (!known->second.object || qualifies(*known->second.object))) {
    // A stored null is also a valid answer: while the epoch stands, nothing can have begun to
    // match the name. A stored object is checked again because it may have been deactivated or
    // marked since.
    return known->second.object;
  }
  SceneObject* found = nullptr;
  for (const auto& o : objects_) {
    if (qualifies(*o)) {
      found = o.get();
      break;
    }
  }
  // Names looked up are few and fixed in practice; a caller inventing names must not grow this.
  if (known == found_names_.end() && found_names_.size() >= 256) found_names_.clear();
  // Misses are stored too, so asking repeatedly for an absent name does not scan each time.
  found_names_.insert_or_assign(std::string(name), FoundName{found, find_epoch_});
  return found;
}

// Unlike find, this scans on every call and stores nothing.
SceneObject* World::find_with_tag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->active_in_hierarchy_ && !o->destroy_pending_ && !o->hidden_ && o->tag_ == tag) return o.get();
  }
  return nullptr;
}

std::vector<SceneObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_) {
    if (o->active_in_hierarchy_ && !o->destroy_pending_ && !o->hidden_ && o->tag_ == tag) out.push_back(o.get());
  }
  return out;
}

std::vector<SceneObject*> World::objects() const {
  std::vector<SceneObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_) out.push_back(o.get());
  return out;
}

std::vector<SceneObject*> World::root_objects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_) {
    if (!o->transform_->parent_) out.push_back(o.get());
  }
  return out;
}

// Includes objects marked for destruction until process_destroys erases them.
int World::live_object_count() const { return int(objects_.size()); }

// ---------------------------------------------------------------- destruction

void World::mark_destroy(SceneObject& o) {
  if (o.destroy_pending_) return;
  o.destroy_pending_ = true;
  o.mirror_live();
  for (auto& c : o.components_) {
    scheduler_.end_all(*c);
  }
  if (!unloading_) {
    std::vector<Component*> comps;
    for (auto& c : o.components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (c->created_ && !c->destroy_pending_) c->on_destroy_requested();
    }
  }
  // The hooks may have moved children out of the subtree.
  std::vector<Transform*> children = o.transform_->children_;
  // A child destroyed earlier returns at once from the nested call, so its request hooks do not
  // run twice.
  for (Transform* child : children) {
    if (child->parent_ == o.transform_) mark_destroy(child->object());
  }
}

void World::destroy(SceneObject& object) {
  if (object.destroy_pending_) return;
  if (!unloading_) trace_object(TraceKind::Active, object, "destroyed");  // not every object of a scene that goes
  mark_destroy(object);
  // Only the top of the subtree is queued; its descendants are marked, and remove_object reaches
  // them by recursion.
  destroy_objects_.push_back(&object);
}

void World::destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    log_errorf("Destroying the transform of '{}' is not allowed; destroy the object instead",
               component.object().name());
    return;
  }
  if (component.destroy_pending_ || component.object().destroy_pending_) return;
  trace_object(TraceKind::Active, component.object(), fmt::format("{} destroyed", component.type_name()));
  // The component keeps its place and its enabled_fired_ flag for now; on_disable and on_destroy
  // follow in remove_component.
  component.destroy_pending_ = true;
  component.object_->lookups_.clear();
  scheduler_.end_all(component);
  destroy_components_.push_back(&component);
}

void World::remove_component(Component& c) {
  // Each closing hook runs only if its opening one did: on_disable after on_enable, on_destroy
  // after on_create.
  if (c.enabled_fired_) {
    c.enabled_fired_ = false;
    c.on_disable();
  }
  if (c.created_) c.on_destroy();
  // After the hooks, because they may have started new routines.
  scheduler_.end_all(c);
  // The caller frees the component; here it only leaves the lists that point to it.
  components_[c.world_index_] = nullptr;
  forget_type(c);
  unlist(c);
  if (c.in_start_queue_) std::erase(start_queue_, &c);
}

void World::remove_object(SceneObject& o) {
  // Children first, so that a parent's removal sees its subtree already gone.
  std::vector<Transform*> children = o.transform_->children_;
  for (Transform* child : children) remove_object(child->object());
  for (auto& c : o.components_) remove_component(*c);
  if (Transform* p = o.transform_->parent_) std::erase(p->children_, o.transform_);
  o.transform_->parent_ = nullptr;
  scheduler_.sweep();  // coroutine frames go before the components they belong to
  auto it = find_owned(o);
  // Frees the object but leaves its slot empty; process_destroys erases the empty slots after the
  // batch.
  if (it != objects_.end()) it->reset();
  // find may hold a pointer to the freed object; the new epoch stops it from being read.
  note_object_may_qualify();
}

void World::process_destroys() {
  // A closing hook may call this again. The nested call returns, and the outer loop picks up
  // whatever was queued.
  if (removing_) return;
  removing_ = true;
  scheduler_.sweep();
  bool removed_any = false;
  // Repeats because closing hooks may destroy more; those removals happen in this same call.
  while (!destroy_objects_.empty() || !destroy_components_.empty()) {
    // The batch is taken out first, so that hooks append to the member queue and not to the vector
    // being walked.
    std::vector<Component*> comps = std::move(destroy_components_);
    destroy_components_.clear();
    for (Component* c : comps) {
      if (c->object().destroy_pending_) continue;  // goes with its object
      remove_component(*c);
      SceneObject& o = c->object();
      auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](const auto& p) { return p.get() == c; });
      scheduler_.sweep();
      if (it != o.components_.end()) o.components_.erase(it);
      o.lookups_.clear();
      removed_any = true;
    }
    std::vector<SceneObject*> objs = std::move(destroy_objects_);
    destroy_objects_.clear();
    for (SceneObject* o : objs) {
      // An object whose ancestor is also queued is removed with that ancestor.
      bool ancestor_queued = false;
      // If a child was destroyed before its parent, both are queued as [child, parent]. The child
      // is skipped here and goes once, through the parent's removal.
      for (Transform* p = o->transform_->parent_; p; p = p->parent_) {
        if (std::find(objs.begin(), objs.end(), &p->object()) != objs.end()) ancestor_queued = true;
      }
      if (ancestor_queued) continue;
      remove_object(*o);
      removed_any = true;
    }
    scheduler_.sweep();
    std::erase_if(objects_, [](const auto& p) { return !p; });
  }
  if (removed_any) {
    // Done once at the end, since world_index_ has to match the slots during the removals.
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->world_index_ = uint32_t(i);
  }
  removing_ = false;
}

void World::unload_scene_objects() {
  // Objects a loader is still building (the next scene) are not part of the old scene.
  unloading_ = true;
  for (const auto& o : objects_) {
    // Roots are enough, as destroy marks their subtrees. Hidden templates stay loaded.
    if (o && !o->transform_->parent_ && !o->survives_loads_ && !o->hidden_ && o->lifecycle_ready_) destroy(*o);
  }
  // Cleared before the removals, so that objects destroyed by closing hooks get their request
  // hooks as usual.
  unloading_ = false;
  process_destroys();
}

// ---------------------------------------------------------------- frame

void World::start_pass() {
  // Components enabled during this pass are started in it too, before their first frame.
  // Those not ready yet stay queued, in order; the queue is compacted as it is walked.
  size_t kept = 0;
  // The size is read again each round, which takes in entries appended by on_start.
  for (size_t i = 0; i < start_queue_.size(); ++i) {
    Component* c = start_queue_[i];
    if (c->destroy_pending_ || c->object_->destroy_pending_) {
      c->in_start_queue_ = false;
      continue;
    }
    if (!c->active_and_enabled()) {
      // kept never passes i, so no unread entry is overwritten. With [A, B, C] and only B
      // inactive, A and C start and the queue ends as [B].
      start_queue_[kept++] = c;
      continue;
    }
    c->in_start_queue_ = false;
    c->started_ = true;
    c->on_start();
  }
  start_queue_.resize(kept);
}

void World::compact(std::vector<Component*>& list, uint32_t Component::*slot, bool& holes) {
  if (!holes) return;
  size_t kept = 0;
  for (Component* c : list) {
    if (!c) continue;
    c->*slot = uint32_t(kept);
    // Writes at or before the position being read, so compacting in place keeps the order.
    list[kept++] = c;
  }
  list.resize(kept);
  holes = false;
}

void World::hook_pass(std::vector<Component*>& list, bool& holes, void (Component::*hook)(),
                      bool Component::*no_work, uint32_t Component::*slot) {
  // Components added during this pass get their first call next time.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // A component gets no per-frame hook before start_pass has run its on_start.
    if (!c || !c->started_ || !c->active_and_enabled()) continue;
    (c->*hook)();
    // Still listed (the hook removed nothing) and found to have the empty hook: left out from now on.
    if (list[i] == c && c->*no_work) {
      list[i] = nullptr;
      c->*slot = Component::kUnlisted;
      holes = true;
    }
  }
  compact(list, slot, holes);
}

// Each pass has its own list, so a component dropped here for having no step work still gets
// on_frame.
void World::physics_pass() {
  hook_pass(step_list_, step_list_holes_, &Component::on_physics_step, &Component::no_step_work_,
            &Component::step_slot_);
}

void World::frame_pass() {
  hook_pass(frame_list_, frame_list_holes_, &Component::on_frame, &Component::no_frame_work_,
            &Component::frame_slot_);
}

void World::step(float frame_time) {
  ++time_.frame;
  // The swap hands last frame's notes to previous_moves_ and reuses the older buffer.
  previous_moves_.swap(noted_moves_);
  noted_moves_.clear();
  ++notes_generation_;
  // Zero, negative and NaN frame times become 0, and long ones are cut: with a max_delta of 0.1, a
  // 0.5 second stall counts as 0.1.
  float raw = frame_time > 0.0f ? std::min(frame_time, time_.max_delta) : 0.0f;
  time_.unscaled_delta = raw;
  time_.unscaled_time += double(raw);
  time_.delta = raw * time_.time_scale;
  // Kept apart because delta is replaced during physics steps and restored from here.
  time_.frame_delta = time_.delta;
  time_.time += double(time_.delta);

  // One test of a pointer per section when no probe is set.
  auto mark = [this](FrameSection section, const WorldService* service = nullptr) {
    if (probe_) probe_->section(section, service);
  };

  mark(FrameSection::Queue);
  main_loop_.drain();                                   // 1
  mark(FrameSection::Input);
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->sample_input(*this);     // 2
  mark(FrameSection::Start);
  start_pass();                                         // 3

  // Scaled time is collected, so a time_scale of 0 adds nothing.
  time_.physics_accumulator += double(time_.delta);     // 4
  const double step = double(time_.fixed_delta);
  // With a fixed_delta of 0.02 and a delta of 0.05, two steps run and 0.01 carries over to the
  // next frame. The small tolerance lets a remainder just short of a step through rounding count
  // as one. fixed_delta must be above zero for the loop to end.
  while (time_.physics_accumulator + 1e-9 >= step) {
    time_.physics_accumulator -= step;
    time_.in_physics_step = true;
    // Components that read delta in on_physics_step see the step length, not the frame's.
    time_.delta = time_.fixed_delta;
    mark(FrameSection::PhysicsComponents);
    physics_pass();
    for (size_t i = 0; i < services_.size(); ++i) {
      mark(FrameSection::PhysicsService, services_[i].get());
      services_[i]->physics_step(*this, time_.fixed_delta);
    }
    time_.in_physics_step = false;
    time_.delta = time_.frame_delta;
  }
  // The tolerance can leave a tiny negative remainder, which is dropped.
  if (time_.physics_accumulator < 0) time_.physics_accumulator = 0;

  mark(FrameSection::Ui);
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->dispatch_ui(*this);      // 5
  mark(FrameSection::Frame);
  frame_pass();                                         // 6
  mark(FrameSection::Routines);
  scheduler_.resume_pass();                             // 7
  mark(FrameSection::AfterRoutines);
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->after_routines(*this);

  mark(FrameSection::Destroys);
  process_destroys();                                   // 8
  mark(FrameSection::EndOfFrame);
  // Moved out first: work queued by one of these callbacks waits for the end of the next frame.
  std::vector<std::function<void()>> work = std::move(end_of_frame_work_);
  end_of_frame_work_.clear();
  for (auto& w : work) w();
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->end_of_frame(*this);
  if (probe_) probe_->frame_end();
}

}  // namespace engine
