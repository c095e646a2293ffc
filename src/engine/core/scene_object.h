#pragma once
// SceneObject: a named, tagged, layered entity with a transform and its components in order.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class SceneObject : public Anchored {
 public:
  ~SceneObject();

  World& world() const { return *world_; }
  uint64_t instance_id() const { return instance_id_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  // The id the object had in its scene or template file (empty for objects made by code).
  const std::string& file_id() const { return file_id_; }
  void set_file_id(std::string id) { file_id_ = std::move(id); }

  // "Untagged" means no tag.
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }

  int layer() const { return layer_; }  // 0..31
  void set_layer(int layer);

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Setting the value the object already has fires nothing.
  void set_active(bool active);

  bool destroy_pending() const { return destroy_pending_; }
  bool survives_loads() const { return survives_loads_; }
  // Hidden objects are the loaded copies of templates: never found, never run.
  bool hidden() const { return hidden_; }

  Transform& transform() const { return *transform_; }

  // Components in order; the transform is the first.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <typename T, typename... Args>
  T& add_component(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach_component(std::move(c), true);
    return ref;
  }

  template <typename T>
  T* get_component() const {
    const std::type_info* key = &typeid(T);
    for (const auto& [type, found] : lookups_) {
      if (type == key) return static_cast<T*>(found);
    }
    T* found = nullptr;
    for (const auto& c : components_) {
      if (c->destroy_pending()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        break;
      }
    }
    lookups_.emplace_back(key, found);
    return found;
  }
  template <typename T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->destroy_pending()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // This object first, then its descendants depth first; inactive ones skipped unless asked.
  template <typename T>
  T* get_component_in_children(bool include_inactive = false) const;
  template <typename T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const;

  // Adds a component built elsewhere (the scene loader, instantiate). With `run_lifecycle`
  // false the caller runs the creation hooks later.
  Component& attach_component(std::unique_ptr<Component> c, bool run_lifecycle);

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  SceneObject(World& world, std::string name, uint64_t id);
  // Copies "active in the hierarchy and not on its way out" into every component; called at
  // once wherever either flag changes.
  void mirror_live();

  World* world_;
  uint64_t instance_id_;
  std::string name_;
  std::string file_id_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroy_pending_ = false;
  bool survives_loads_ = false;
  bool hidden_ = false;
  bool lifecycle_ready_ = true;  // false while a loader is still filling the object in
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  // get_component's answers by type, kept until the components change (one is added, marked
  // for destruction or removed): game code asks the same object for the same type every frame.
  mutable std::vector<std::pair<const std::type_info*, void*>> lookups_;
};

template <typename T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (T* t = get_component<T>()) return t;
  for (Transform* child : transform_->children()) {
    if (T* t = child->object().get_component_in_children<T>(include_inactive)) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::get_components_in_children(bool include_inactive) const {
  std::vector<T*> out;
  if (!include_inactive && !active_in_hierarchy_) return out;
  for (T* t : get_components<T>()) out.push_back(t);
  for (Transform* child : transform_->children()) {
    for (T* t : child->object().get_components_in_children<T>(include_inactive)) out.push_back(t);
  }
  return out;
}

template <typename T>
T* Component::get_component() const {
  return object_->get_component<T>();
}

}  // namespace engine
