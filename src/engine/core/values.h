#pragma once
// The values a scene file, an event list or a message can carry, in a form independent of
// the file format (the JSON lives in the scene loader only).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class SceneObject;
class Component;
class EventList;

// An operation's argument: none, or one simple value.
enum class ArgKind : uint8_t { None, Bool, Int, Float, String, Object, Component };
using ArgValue = std::variant<std::monostate, bool, int32_t, float, std::string, Ref<SceneObject>, Ref<Component>>;
std::string_view to_string(ArgKind kind);
ArgKind kind_of(const ArgValue& v);

// A reference to a loaded asset (a clip, a sprite, an animator parameter set, ...).
struct AssetHandle {
  std::string kind;  // the key used in files: "clip", "sprite", ...
  std::string path;  // relative to content/
  std::shared_ptr<void> ptr;
};

struct FieldValue;
using FieldList = std::vector<FieldValue>;

struct FieldValue {
  using Variant = std::variant<std::monostate, bool, int64_t, double, std::string, glm::vec2, glm::vec3, glm::vec4,
                               glm::quat, Ref<SceneObject>, Ref<Component>, AssetHandle, FieldList,
                               std::shared_ptr<EventList>>;
  Variant v;

  FieldValue() = default;
  template <typename T>
  FieldValue(T&& value) : v(std::forward<T>(value)) {}  // NOLINT

  template <typename T>
  const T* as() const {
    return std::get_if<T>(&v);
  }
};

enum class FieldKind : uint8_t {
  Bool, Int, Float, Double, String, Vector2, Vector3, Vector4, Color, Rotation, Enum, LayerMask,
  Object, Transform, Component, Asset, EventList, List
};

// What a field holds, for the loader's checks and the user's reference (`game describe`).
struct FieldType {
  FieldKind kind = FieldKind::Int;
  std::string type_name;                            // Component: the required type's name
  std::function<bool(const Component&)> accepts;    // Component: is this component of the type?
  std::string asset_kind;                           // Asset: the file key
  std::vector<std::string> enum_names;              // Enum
  std::shared_ptr<FieldType> element;               // List
  std::optional<double> min, max;                   // numeric limits, checked on load
  std::string describe() const;
};

}  // namespace engine
