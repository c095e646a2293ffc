/*
 * Builds the entries of the type table. make files an entry under its C++ type, and the add
 * functions then let T::describe write fields and operations into that entry through a TypeInfo
 * builder. Operations called later run through call_op, which hands a returned Routine to the
 * component under the operation's name.
 */
#pragma once
// Template parts of the type registry (included by type_registry.h).
#include <cassert>

namespace engine {

template <typename T>
template <typename R, typename F>
void TypeInfo<T>::call_op(Component& c, const std::string& name, F&& f) {
  if constexpr (std::is_same_v<R, Routine>) {
    c.start_routine(f(), name);
  } else {
    f();
  }
}

template <typename T>
TypeInfoBase& TypeRegistry::make(const TypeInfoBase* base) {
  assert(!find(typeid(T)) && "type registered twice");
  auto info = std::make_unique<TypeInfoBase>();
  info->name = std::string(T::kTypeName);
  info->type = typeid(T);
  // A type given no base hangs under component_base_, which may itself be null.
  info->base = base ? base : component_base_;
  TypeInfoBase& ref = *info;
  // The entry lives on the heap, so this pointer survives types_ growing.
  by_type_[ref.type] = &ref;
  types_.push_back(std::move(info));
  return ref;
}

template <typename T>
const TypeInfoBase& TypeRegistry::add() {
  TypeInfoBase& info = make<T>(nullptr);
  info.create = [] { return std::unique_ptr<Component>(new T()); };
  TypeInfo<T> builder(info);
  T::describe(builder);
  return info;
}

template <typename T>
const TypeInfoBase& TypeRegistry::add_abstract() {
  TypeInfoBase& info = make<T>(nullptr);
  TypeInfo<T> builder(info);
  T::describe(builder);
  return info;
}

template <typename T, typename Base>
const TypeInfoBase& TypeRegistry::add_derived() {
  const TypeInfoBase* base = find(typeid(Base));
  assert(base && "register the base type first");
  TypeInfoBase& info = make<T>(base);
  if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
  TypeInfo<T> builder(info);
  T::describe(builder);
  return info;
}

}  // namespace engine
