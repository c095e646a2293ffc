#pragma once
// The type registry: every component type describes itself once, next to its definition,
// in a binding table of the fields scenes may set and the operations event lists, messages
// and buttons may call (at most one simple argument):
//
//   void DoorScriptFX::describe(TypeInfo<DoorScriptFX>& t) {
//     t.field("open", &DoorScriptFX::open).field("openingTime", &DoorScriptFX::openingTime);
//     t.op("ChangeDoorState", &DoorScriptFX::ChangeDoorState);
//   }
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/core/routine.h"
#include "engine/core/values.h"

namespace engine {

struct FieldInfo {
  std::string name;
  FieldType type;
  std::function<FieldValue(const Component&)> get;
  // Returns false when the value does not fit the field (the loader checks before).
  std::function<bool(Component&, const FieldValue&)> set;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::string arg_type_name;                            // Component arguments: the type
  std::function<bool(const Component&)> arg_accepts;    // Component arguments
  bool routine = false;                                 // starts a timed routine named `name`
  std::function<void(Component&, const ArgValue&)> call;
};

// An operation of scene objects themselves (not of a component).
struct ObjectOpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(SceneObject&, const ArgValue&)> call;
};

class TypeInfoBase {
 public:
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfoBase* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  // Searches this type, then its bases.
  const FieldInfo* find_field(std::string_view field) const;
  const OpInfo* find_op(std::string_view op) const;
  std::vector<const FieldInfo*> all_fields() const;
  std::vector<const OpInfo*> all_ops() const;
  bool is_a(const TypeInfoBase& other) const;
};

// Whether `arg` may be passed to an operation taking `wanted`: the same kind, a whole number
// for a float, or nothing for a reference (which then reads as none).
bool arg_fits(ArgKind wanted, const std::function<bool(const Component&)>& accepts, const ArgValue& arg);

class TypeRegistry;

template <typename T>
class TypeInfo {
 public:
  explicit TypeInfo(TypeInfoBase& info) : info_(info) {}

  template <typename M, typename C>
  TypeInfo& field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    assert(name != "type" && "scene files use \"type\" for the component's type name");
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldCodec<M>::type();
    f.get = [member](const Component& c) { return FieldCodec<M>::get(static_cast<const T&>(c).*member); };
    f.set = [member](Component& c, const FieldValue& v) { return FieldCodec<M>::set(static_cast<T&>(c).*member, v); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field kept in one of the component's groups of settings (a nested struct), bound under
  // its own name as if it were a direct member: t.field("footStepVol", &AI::voice, &AI::Voice::footStepVol).
  template <typename G, typename C, typename M>
  TypeInfo& field(std::string name, G C::*group, M G::*member) {
    static_assert(std::is_base_of_v<C, T>);
    assert(name != "type" && "scene files use \"type\" for the component's type name");
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldCodec<M>::type();
    f.get = [group, member](const Component& c) {
      return FieldCodec<M>::get(static_cast<const T&>(c).*group.*member);
    };
    f.set = [group, member](Component& c, const FieldValue& v) {
      return FieldCodec<M>::set(static_cast<T&>(c).*group.*member, v);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field read and written through the component's own accessors.
  template <typename Getter, typename Setter>
  TypeInfo& property(std::string name, Getter getter, Setter setter) {
    using M = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldCodec<M>::type();
    f.get = [getter](const Component& c) { return FieldCodec<M>::get(std::invoke(getter, static_cast<const T&>(c))); };
    f.set = [setter](Component& c, const FieldValue& v) {
      M value{};
      if (!FieldCodec<M>::set(value, v)) return false;
      std::invoke(setter, static_cast<T&>(c), value);
      return true;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Numeric limits of the field described last.
  TypeInfo& range(double lo, double hi) {
    info_.fields.back().type.min = lo;
    info_.fields.back().type.max = hi;
    return *this;
  }
  TypeInfo& min(double lo) {
    info_.fields.back().type.min = lo;
    return *this;
  }

  template <typename R, typename C>
  TypeInfo& op(std::string name, R (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>);
    static_assert(std::is_void_v<R> || std::is_same_v<R, Routine>, "operations return void or Routine");
    OpInfo o;
    o.name = name;
    o.routine = std::is_same_v<R, Routine>;
    o.call = [method, name](Component& c, const ArgValue&) { call_op<R>(c, name, [&] { return (static_cast<T&>(c).*method)(); }); };
    info_.ops.push_back(std::move(o));
    return *this;
  }

  template <typename R, typename C, typename A>
  TypeInfo& op(std::string name, R (C::*method)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    static_assert(std::is_void_v<R> || std::is_same_v<R, Routine>, "operations return void or Routine");
    using Arg = std::decay_t<A>;
    OpInfo o;
    o.name = name;
    o.routine = std::is_same_v<R, Routine>;
    o.arg = ArgCodec<Arg>::kind;
    if constexpr (ArgCodec<Arg>::kind == ArgKind::Component) {
      o.arg_type_name = std::string(ArgCodec<Arg>::type_name());
      o.arg_accepts = [](const Component& c) { return ArgCodec<Arg>::accepts(c); };
    }
    o.call = [method, name](Component& c, const ArgValue& v) {
      Arg a = ArgCodec<Arg>::from(v);
      call_op<R>(c, name, [&] { return (static_cast<T&>(c).*method)(a); });
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }

 private:
  template <typename R, typename F>
  static void call_op(Component& c, const std::string& name, F&& f);
  TypeInfoBase& info_;
};

class TypeRegistry {
 public:
  // The table of types is filled once at start-up and read-only afterwards.
  static TypeRegistry& instance();

  template <typename T>
  const TypeInfoBase& add();
  // An abstract base whose fields and operations its subtypes share.
  template <typename T>
  const TypeInfoBase& add_abstract();
  template <typename T, typename Base>
  const TypeInfoBase& add_derived();

  const TypeInfoBase* find(std::string_view name) const;
  const TypeInfoBase* find(std::type_index type) const;
  const TypeInfoBase* of(const Component& c) const { return find(typeid(c)); }
  std::vector<const TypeInfoBase*> all() const;

  // Operations every object offers to event lists ("SetActive").
  const ObjectOpInfo* find_object_op(std::string_view op) const;

 private:
  TypeRegistry();
  template <typename T>
  TypeInfoBase& make(const TypeInfoBase* base);
  std::vector<std::unique_ptr<TypeInfoBase>> types_;
  std::unordered_map<std::type_index, const TypeInfoBase*> by_type_;  // messages look types up often
  std::vector<ObjectOpInfo> object_ops_;
  const TypeInfoBase* component_base_ = nullptr;
};

}  // namespace engine

#include "engine/core/type_registry_impl.h"
