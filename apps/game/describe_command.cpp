// `game types` and `game describe TYPE`: the reference of what a scene may say.
#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "apps/game/commands.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/runtime/engine_setup.h"
#include "game/game_setup.h"

namespace app {
namespace {

// `kind` tells how a number was declared: a 32-bit float prints as the float it is.
std::string text_of(const engine::FieldValue& v, engine::FieldKind kind) {
  using namespace engine;
  // Each as<T>() gives a pointer that is null unless the value holds a T, so the first match
  // decides the text and a value that matches nothing falls through to the last line.
  if (auto* b = v.as<bool>()) return *b ? "true" : "false";
  if (auto* i = v.as<int64_t>()) return fmt::format("{}", *i);
  // The value is held as a double even for a float field, so 0.1f would print as
  // 0.10000000149011612; narrowing it back first prints 0.1.
  if (auto* d = v.as<double>()) return kind == FieldKind::Float ? fmt::format("{}", float(*d)) : fmt::format("{}", *d);
  if (auto* s = v.as<std::string>()) return fmt::format("\"{}\"", *s);
  if (auto* v2 = v.as<glm::vec2>()) return fmt::format("[{}, {}]", v2->x, v2->y);
  if (auto* v3 = v.as<glm::vec3>()) return fmt::format("[{}, {}, {}]", v3->x, v3->y, v3->z);
  if (auto* v4 = v.as<glm::vec4>()) return fmt::format("[{}, {}, {}, {}]", v4->x, v4->y, v4->z, v4->w);
  if (auto* q = v.as<glm::quat>()) {
    // Four zeros describe no rotation, so there are no angles to show. The identity has w = 1 and
    // goes on to print its angles.
    if (q->w == 0 && q->x == 0 && q->y == 0 && q->z == 0) return "zero rotation";
    const Vec3 e = euler_angles(*q);
    return fmt::format("[{}, {}, {}]", e.x, e.y, e.z);
  }
  if (auto* o = v.as<Ref<SceneObject>>()) return o->get() ? "(set)" : "none";
  if (auto* c = v.as<Ref<Component>>()) return c->get() ? "(set)" : "none";
  if (auto* a = v.as<AssetHandle>()) return a->path.empty() ? "none" : a->path;
  if (auto* l = v.as<FieldList>()) {
    std::string s = "[";
    // Elements go through this same function with the list's kind, which is why the caller passes
    // the kind of the element and not List.
    for (size_t i = 0; i < l->size(); ++i) s += (i ? ", " : "") + text_of((*l)[i], kind);
    return s + "]";
  }
  if (v.as<std::shared_ptr<EventList>>()) return "[]";
  return "none";
}

}  // namespace

// Both registrations come first, since the registry is what gets listed. Names are sorted so that
// the output does not depend on the registry's order.
int types_command() {
  engine::register_engine_modules();
  game::register_game_types();
  std::vector<std::string> names;
  for (const auto* t : engine::TypeRegistry::instance().all()) {
    if (t->name != "Component") names.push_back(t->name);
  }
  std::sort(names.begin(), names.end());
  for (const auto& n : names) std::cout << n << "\n";
  return kExitOk;
}

// Prints a type's fields with defaults and limits, then its operations. An unknown name ends with
// kExitBadInput before a world is built.
int describe_command(const std::string& type_name) {
  engine::register_engine_modules();
  game::register_game_types();
  const engine::TypeInfoBase* info = engine::TypeRegistry::instance().find(type_name);
  if (!info) {
    std::cerr << "game describe: unknown component type '" << type_name << "' (see `game types`)\n";
    return kExitBadInput;
  }
  // Defaults are read from a fresh instance on an object that never comes alive.
  engine::World world;
  engine::SceneObject& holder = world.create_object_deferred("describe");
  engine::Component* instance = nullptr;
  // An abstract type has no create function, so instance stays null and each default below prints
  // as "-".
  if (info->create) instance = &holder.attach_component(info->create(), false);
  std::cout << info->name;
  if (info->base && info->base->name != "Component") std::cout << " (a " << info->base->name << ")";
  if (!info->create) std::cout << " (abstract)";
  std::cout << "\n\nfields:\n";
  for (const engine::FieldInfo* f : info->all_fields()) {
    std::string limits;
    // Either limit may be missing and then leaves its side blank: a minimum of 0 alone prints [0
    // .. ].
    if (f->type.min || f->type.max) {
      limits = fmt::format("  [{} .. {}]", f->type.min ? fmt::format("{}", *f->type.min) : "",
                           f->type.max ? fmt::format("{}", *f->type.max) : "");
    }
    // For a list, the element's kind is taken, so that a list of floats also prints as floats.
    const engine::FieldKind kind = f->type.kind == engine::FieldKind::List && f->type.element ? f->type.element->kind
                                                                                                : f->type.kind;
    const std::string def = instance ? text_of(f->get(*instance), kind) : "-";
    std::cout << fmt::format("  {:<28} {:<32} default {}{}\n", f->name, f->type.describe(), def, limits);
  }
  std::cout << "\noperations:\n";
  for (const engine::OpInfo* o : info->all_ops()) {
    std::string arg = o->arg == engine::ArgKind::Component ? "component " + o->arg_type_name
                                                           : std::string(engine::to_string(o->arg));
    std::cout << fmt::format("  {:<28} {}{}\n", o->name, o->arg == engine::ArgKind::None ? "no argument" : arg,
                             o->routine ? "  (timed)" : "");
  }
  // The holder carries the instance the defaults were read from, so it is discarded only after the
  // last read.
  world.discard_unstarted({&holder});
  return kExitOk;
}

}  // namespace app
