#pragma once
// Fields a component lists for `game describe` but scenes may not set: constants and
// class-wide slots. They read like any field; a scene that gives one a different value is
// told so by name, and the value is ignored. Copies of objects pass the same value back,
// which is silent.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

template <typename T, typename Getter>
void read_only_field(engine::TypeInfo<T>& t, std::string name, Getter getter, std::string_view what) {
  using M = std::decay_t<std::invoke_result_t<Getter, const T&>>;
  t.property(name, getter, [name, getter, what](T& c, const M& value) {
    if (value == std::invoke(getter, std::as_const(c))) return;
    engine::log_warningf("{} on '{}': '{}' is {}; the value given is ignored", T::kTypeName, c.object().name(), name,
                         what);
  });
}

}  // namespace game
