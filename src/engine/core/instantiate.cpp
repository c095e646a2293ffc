/*
 * Copies an object tree in two passes. clone_tree first builds the objects and bare components and
 * records which copy stands for which original; only then are field values copied, with references
 * looked up in those maps. The split matters because a field may point at an object that comes
 * later in the tree. Placement follows the fields, and instantiate then runs the creation step,
 * while instantiate_deferred leaves that to its caller.
 */
#include "engine/core/instantiate.h"

#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct CloneMaps {
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;
};

// Works depth first and appends to created on the way down, so a parent stands before its children
// there.
SceneObject& clone_tree(World& world, const SceneObject& original, Transform* parent, CloneMaps& maps,
                        std::vector<SceneObject*>& created, std::vector<std::pair<const Component*, Component*>>& pairs) {
  SceneObject& copy = world.create_object_deferred(original.name());
  created.push_back(&copy);
  maps.objects[&original] = &copy;
  copy.set_tag(original.tag());
  copy.set_layer(original.layer());
  if (!original.active_self()) copy.set_active(false);
  const Transform& ot = original.transform();
  Transform& ct = copy.transform();
  if (parent) ct.set_parent(parent, false);
  ct.set_local_position(ot.local_position());
  ct.set_local_rotation(ot.local_rotation());
  ct.set_local_scale(ot.local_scale());
  maps.components[&ot] = &ct;
  for (const auto& c : original.components()) {
    // The new object already has a Transform, filled in above, so the original's is not copied
    // again. Components pending destruction are dropped and get no map entry, so references to
    // them are not redirected.
    if (c.get() == &ot || c->destroy_pending()) continue;
    const TypeInfoBase* info = TypeRegistry::instance().of(*c);
    if (!info || !info->create) {
      log_errorf("Cannot copy {} on '{}': the type is not registered", c->type_name(), original.name());
      continue;
    }
    Component& cc = copy.attach_component(info->create(), false);
    maps.components[c.get()] = &cc;
    pairs.emplace_back(c.get(), &cc);
  }
  for (Transform* child : ot.children()) {
    clone_tree(world, child->object(), &ct, maps, created, pairs);
  }
  return copy;
}

// A reference with no match in the maps points outside the tree, or is empty, and is kept as it
// is. Lists are handled element by element.
FieldValue remap(const FieldValue& v, const CloneMaps& maps) {
  if (auto* o = v.as<Ref<SceneObject>>()) {
    auto it = maps.objects.find(o->get());
    return it != maps.objects.end() ? FieldValue(Ref<SceneObject>(it->second)) : v;
  }
  if (auto* c = v.as<Ref<Component>>()) {
    auto it = maps.components.find(c->get());
    return it != maps.components.end() ? FieldValue(Ref<Component>(it->second)) : v;
  }
  if (auto* l = v.as<FieldList>()) {
    FieldList out;
    out.reserve(l->size());
    for (const FieldValue& e : *l) out.push_back(remap(e, maps));
    return FieldValue(std::move(out));
  }
  if (auto* e = v.as<std::shared_ptr<EventList>>()) {
    auto copy = std::make_shared<EventList>();
    copy->entries = (*e)->entries;
    for (EventEntry& entry : copy->entries) {
      if (auto it = maps.objects.find(entry.object.get()); it != maps.objects.end()) entry.object = it->second;
      if (auto it = maps.components.find(entry.component.get()); it != maps.components.end())
        entry.component = it->second;
      // An entry's argument can itself be a reference into the tree, so it is redirected just like
      // the target.
      if (auto* a = std::get_if<Ref<SceneObject>>(&entry.arg)) {
        if (auto it = maps.objects.find(a->get()); it != maps.objects.end()) entry.arg = Ref<SceneObject>(it->second);
      }
      if (auto* a = std::get_if<Ref<Component>>(&entry.arg)) {
        if (auto it = maps.components.find(a->get()); it != maps.components.end())
          entry.arg = Ref<Component>(it->second);
      }
    }
    return FieldValue(copy);
  }
  return v;
}

}  // namespace

SceneObject& instantiate(const SceneObject& original, const InstantiateOptions& options) {
  std::vector<SceneObject*> created;
  SceneObject& root = instantiate_deferred(original, options, created);
  original.world().run_creation(created);
  return root;
}

SceneObject& instantiate_deferred(const SceneObject& original, const InstantiateOptions& options,
                                  std::vector<SceneObject*>& created) {
  World& world = original.world();
  CloneMaps maps;
  std::vector<std::pair<const Component*, Component*>> pairs;
  SceneObject& root = clone_tree(world, original, options.parent, maps, created, pairs);
  for (auto& [from, to] : pairs) {
    const TypeInfoBase* info = TypeRegistry::instance().of(*from);
    for (const FieldInfo* f : info->all_fields()) {
      if (f->name == "enabled") continue;  // copied below, without firing hooks
      if (!f->set(*to, remap(f->get(*from), maps))) {
        log_errorf("Copy of {} on '{}': field '{}' could not be copied", from->type_name(), original.name(), f->name);
      }
    }
    if (!from->enabled()) to->set_enabled(false);
  }
  Transform& t = root.transform();
  const Transform& ot = original.transform();
  // Under a new parent with no placement given, the local values already copied stand: local x 2
  // under an unrotated, unscaled parent at x 10 lands at world x 12. Otherwise both halves are set
  // in world space, the one not given coming from the original.
  if (options.position || options.rotation || !options.parent) {
    t.set_position(options.position.value_or(ot.position()));
    t.set_rotation(options.rotation.value_or(ot.rotation()));
  }
  return root;
}

}  // namespace engine
