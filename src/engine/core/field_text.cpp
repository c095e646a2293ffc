/*
 * Turns a field value into text by trying one type after another and returning at the first match.
 * Lists recurse into their elements. A value that matches nothing reads as "none", as do an empty
 * reference and an empty asset path.
 */
#include "engine/core/field_text.h"

#include <fmt/format.h>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "engine/math/quat.h"

namespace engine {

std::string field_text(const FieldValue& v, FieldKind kind, bool paths) {
  if (auto* b = v.as<bool>()) return *b ? "true" : "false";
  if (auto* i = v.as<int64_t>()) return fmt::format("{}", *i);
  // A double holding the float nearest 0.1 would print as 0.10000000149011612; narrowed back to
  // float it prints as 0.1.
  if (auto* d = v.as<double>()) return kind == FieldKind::Float ? fmt::format("{}", float(*d)) : fmt::format("{}", *d);
  if (auto* s = v.as<std::string>()) return fmt::format("\"{}\"", *s);
  if (auto* v2 = v.as<glm::vec2>()) return fmt::format("[{}, {}]", v2->x, v2->y);
  if (auto* v3 = v.as<glm::vec3>()) return fmt::format("[{}, {}, {}]", v3->x, v3->y, v3->z);
  if (auto* v4 = v.as<glm::vec4>()) return fmt::format("[{}, {}, {}, {}]", v4->x, v4->y, v4->z, v4->w);
  if (auto* q = v.as<glm::quat>()) {
    // Four zeros describe no rotation, so they are named instead of being turned into angles.
    if (q->w == 0 && q->x == 0 && q->y == 0 && q->z == 0) return "zero rotation";
    const Vec3 e = euler_angles(*q);
    return fmt::format("[{}, {}, {}]", e.x, e.y, e.z);
  }
  if (auto* o = v.as<Ref<SceneObject>>()) {
    if (!o->get()) return "none";
    return paths ? fmt::format("'{}'", object_path(*o->get())) : "(set)";
  }
  if (auto* c = v.as<Ref<Component>>()) {
    if (!c->get()) return "none";
    return paths ? fmt::format("'{}' {}", object_path(c->get()->object()), c->get()->type_name()) : "(set)";
  }
  if (auto* a = v.as<AssetHandle>()) return a->path.empty() ? "none" : a->path;
  if (auto* l = v.as<FieldList>()) {
    std::string s = "[";
    // Elements inherit the list's kind, so a Float list narrows each double; an empty list gives
    // "[]".
    for (size_t i = 0; i < l->size(); ++i) s += (i ? ", " : "") + field_text((*l)[i], kind, paths);
    return s + "]";
  }
  if (v.as<std::shared_ptr<EventList>>()) return "[]";
  return "none";
}

}  // namespace engine
