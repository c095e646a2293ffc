/*
 * Describes component types at run time, so that their fields and operations can be found by name
 * and read, set or called through generic values. The codecs and arg_fits decide which values a
 * reference or an operation accepts. Each type's description links to that of its base: name
 * lookups climb from the derived type upwards, while the full listings run from the base down. The
 * registry owns the descriptions and starts with the entry for Component itself, whose members
 * other types reach through those links.
 */
#include "engine/core/type_registry.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"

namespace engine {

// ---- values ----

std::string_view to_string(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "text";
    case ArgKind::Object: return "object";
    case ArgKind::Component: return "component";
  }
  return "none";
}

ArgKind kind_of(const ArgValue& v) {
  // The numbers are positions in the ArgValue variant, so its alternatives must keep this order;
  // whatever comes after the sixth is taken for a component.
  switch (v.index()) {
    case 0: return ArgKind::None;
    case 1: return ArgKind::Bool;
    case 2: return ArgKind::Int;
    case 3: return ArgKind::Float;
    case 4: return ArgKind::String;
    case 5: return ArgKind::Object;
    default: return ArgKind::Component;
  }
}

std::string FieldType::describe() const {
  switch (kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::Double: return "double";
    case FieldKind::String: return "text";
    case FieldKind::Vector2: return "vector2";
    case FieldKind::Vector3: return "vector3";
    case FieldKind::Vector4: return "vector4";
    case FieldKind::Color: return "colour";
    case FieldKind::Rotation: return "rotation";
    case FieldKind::Enum: {
      std::string s = "one of";
      // The first name follows a space and the later ones a comma, giving for example "one of low,
      // high".
      for (size_t i = 0; i < enum_names.size(); ++i) s += (i ? ", " : " ") + enum_names[i];
      return s;
    }
    case FieldKind::LayerMask: return "layer mask";
    case FieldKind::Object: return "object";
    case FieldKind::Transform: return "transform";
    case FieldKind::Component: return "component " + type_name;
    case FieldKind::Asset: return "asset " + asset_kind;
    case FieldKind::EventList: return "event list";
    // Recursion names nested lists in full, as in "list of list of int"; a list without an element
    // type reads "list of ?".
    case FieldKind::List: return "list of " + (element ? element->describe() : std::string("?"));
  }
  return "?";
}

namespace detail {
FieldType make_type(FieldKind kind) {
  FieldType t;
  t.kind = kind;
  return t;
}
}  // namespace detail

bool FieldCodec<Ref<SceneObject>>::set(Ref<SceneObject>& out, const FieldValue& v) {
  // An empty value clears the reference and counts as success. A value of another kind returns
  // false and leaves `out` as it was.
  if (std::holds_alternative<std::monostate>(v.v)) {
    out = nullptr;
    return true;
  }
  if (auto* r = v.as<Ref<SceneObject>>()) {
    out = *r;
    return true;
  }
  return false;
}

FieldValue FieldCodec<Ref<Transform>>::get(const Ref<Transform>& r) {
  // A transform reference is passed on as a reference to its object, and set() below turns the
  // object back into its transform. A null reference becomes a null object reference, not an empty
  // value.
  return FieldValue(Ref<SceneObject>(r ? &r->object() : nullptr));
}

bool FieldCodec<Ref<Transform>>::set(Ref<Transform>& out, const FieldValue& v) {
  if (std::holds_alternative<std::monostate>(v.v)) {
    out = nullptr;
    return true;
  }
  if (auto* r = v.as<Ref<SceneObject>>()) {
    out = r->get() ? &r->get()->transform() : nullptr;
    return true;
  }
  if (auto* c = v.as<Ref<Component>>()) {
    auto* t = dynamic_cast<Transform*>(c->get());
    // A live component that is not a Transform is refused before `out` is written, while an empty
    // component reference passes and clears it.
    if (c->get() && !t) return false;
    out = t;
    return true;
  }
  return false;
}

bool arg_fits(ArgKind wanted, const std::function<bool(const Component&)>& accepts, const ArgValue& arg) {
  const ArgKind given = kind_of(arg);
  if (wanted == ArgKind::None) return true;  // an argument to a no-argument operation is dropped
  if (given == wanted) {
    if (wanted != ArgKind::Component) return true;
    const Component* c = std::get<Ref<Component>>(arg).get();
    // A null component fits whatever type is wanted, and without an `accepts` test any component
    // does.
    return !c || !accepts || accepts(*c);
  }
  // Widening goes one way: an int fits a float operation, but a float does not fit an int one.
  if (wanted == ArgKind::Float && given == ArgKind::Int) return true;
  // A missing argument stands for a null reference, so it fits object and component operations but
  // not bool, int, float or text ones.
  return (wanted == ArgKind::Object || wanted == ArgKind::Component) && given == ArgKind::None;
}

SceneObject* ArgCodec<SceneObject*>::from(const ArgValue& v) { return ArgCodec<Ref<SceneObject>>::from(v).get(); }

// ---- type info ----

const FieldInfo* TypeInfoBase::find_field(std::string_view field) const {
  // Starting at the derived type lets its field hide one of the same name further up: a type with
  // its own "enabled" would be found before Component's.
  for (const TypeInfoBase* t = this; t; t = t->base) {
    for (const FieldInfo& f : t->fields) {
      if (f.name == field) return &f;
    }
  }
  return nullptr;
}

const OpInfo* TypeInfoBase::find_op(std::string_view op) const {
  for (const TypeInfoBase* t = this; t; t = t->base) {
    for (const OpInfo& o : t->ops) {
      if (o.name == op) return &o;
    }
  }
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfoBase::all_fields() const {
  std::vector<const TypeInfoBase*> chain;
  // Inserting at the front reverses the climb, so the base's fields come first and the derived
  // type's last. Unlike find_field, this lists both fields when a name occurs at two levels.
  for (const TypeInfoBase* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (const TypeInfoBase* t : chain) {
    for (const FieldInfo& f : t->fields) out.push_back(&f);
  }
  return out;
}

std::vector<const OpInfo*> TypeInfoBase::all_ops() const {
  std::vector<const TypeInfoBase*> chain;
  // Same order as all_fields: the operations of the base come before those of the derived types.
  for (const TypeInfoBase* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const OpInfo*> out;
  for (const TypeInfoBase* t : chain) {
    for (const OpInfo& o : t->ops) out.push_back(&o);
  }
  return out;
}

bool TypeInfoBase::is_a(const TypeInfoBase& other) const {
  for (const TypeInfoBase* t = this; t; t = t->base) {
    // Identity is the address of the description, so a copy of one would not match. A type counts
    // as being itself.
    if (t == &other) return true;
  }
  return false;
}

// ---- registry ----

namespace {
// Every component's own enabled flag, and its switch for event lists.
struct ComponentBaseOps {
  static void set_enabled(Component& c, bool v) { c.set_enabled(v); }
};
}  // namespace

TypeRegistry::TypeRegistry() {
  auto base = std::make_unique<TypeInfoBase>();
  base->name = "Component";
  base->type = typeid(Component);
  FieldInfo enabled;
  enabled.name = "enabled";
  enabled.type = detail::make_type(FieldKind::Bool);
  enabled.get = [](const Component& c) { return FieldValue(c.enabled()); };
  enabled.set = [](Component& c, const FieldValue& v) {
    auto* b = v.as<bool>();
    // A value that is not a bool is reported as a failure and the component keeps its state.
    if (!b) return false;
    c.set_enabled(*b);
    return true;
  };
  base->fields.push_back(std::move(enabled));
  OpInfo set_enabled;
  set_enabled.name = "SetEnabled";
  set_enabled.arg = ArgKind::Bool;
  set_enabled.call = [](Component& c, const ArgValue& v) {
    ComponentBaseOps::set_enabled(c, ArgCodec<bool>::from(v));
  };
  base->ops.push_back(std::move(set_enabled));
  // The plain pointers are taken before the move below empties `base`. They stay valid as types_
  // grows, because only the owning pointers move and not the description.
  component_base_ = base.get();
  by_type_[base->type] = base.get();
  types_.push_back(std::move(base));

  // Operations on a whole object are kept in a list of their own, since they are called with a
  // SceneObject and belong to no component type.
  ObjectOpInfo set_active;
  set_active.name = "SetActive";
  set_active.arg = ArgKind::Bool;
  set_active.call = [](SceneObject& o, const ArgValue& v) { o.set_active(ArgCodec<bool>::from(v)); };
  object_ops_.push_back(std::move(set_active));
}

TypeRegistry& TypeRegistry::instance() {
  // Built on the first call, so code that runs during static initialization in other source files
  // can already use it.
  static TypeRegistry registry;
  return registry;
}

const TypeInfoBase* TypeRegistry::find(std::string_view name) const {
  // Compares names one by one, so if two types shared a name the earlier entry would be returned.
  for (const auto& t : types_) {
    if (t->name == name) return t.get();
  }
  return nullptr;
}

const TypeInfoBase* TypeRegistry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const TypeInfoBase*> TypeRegistry::all() const {
  std::vector<const TypeInfoBase*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

const ObjectOpInfo* TypeRegistry::find_object_op(std::string_view op) const {
  for (const ObjectOpInfo& o : object_ops_) {
    if (o.name == op) return &o;
  }
  return nullptr;
}

}  // namespace engine
