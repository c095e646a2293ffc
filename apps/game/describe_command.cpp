// `game types` and `game describe TYPE`: the reference of what a scene may say.
#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "apps/game/commands.h"
#include "engine/core/field_text.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_setup.h"
#include "game/game_setup.h"

namespace app {

// Both register calls must come before the registry is read, since the names come from what they
// put there. The list is sorted by name so that the output does not depend on the registry's own
// order, and "Component" itself is left out as the base the others are built on.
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

int describe_command(const std::string& type_name) {
  engine::register_engine_modules();
  game::register_game_types();
  // The lookup is by exact name, after the same registration as in types_command. An unknown name
  // is bad input and ends here, before a world is built.
  const engine::TypeInfoBase* info = engine::TypeRegistry::instance().find(type_name);
  if (!info) {
    std::cerr << "game describe: unknown component type '" << type_name << "' (see `game types`)\n";
    return kExitBadInput;
  }
  // Defaults are read from a fresh instance on an object that never comes alive.
  engine::World world;
  // Deferred creation keeps the holder from starting, so reading defaults does not run the
  // component as a game would. It has to be given back through discard_unstarted below.
  engine::SceneObject& holder = world.create_object_deferred("describe");
  engine::Component* instance = nullptr;
  // An abstract type has no create function, so instance stays null and each of its defaults
  // prints as "-".
  if (info->create) instance = &holder.attach_component(info->create(), false);
  std::cout << info->name;
  if (info->base && info->base->name != "Component") std::cout << " (a " << info->base->name << ")";
  if (!info->create) std::cout << " (abstract)";
  std::cout << "\n\nfields:\n";
  for (const engine::FieldInfo* f : info->all_fields()) {
    std::string limits;
    // Either bound may be absent and its side is then left blank: a minimum of 0 with no maximum
    // prints as "[0 .. ]".
    if (f->type.min || f->type.max) {
      limits = fmt::format("  [{} .. {}]", f->type.min ? fmt::format("{}", *f->type.min) : "",
                           f->type.max ? fmt::format("{}", *f->type.max) : "");
    }
    // A list's default is formatted by the kind of its elements, so a list of numbers passes the
    // number kind to field_text. Other fields, and a list without element information, pass their
    // own kind.
    const engine::FieldKind kind = f->type.kind == engine::FieldKind::List && f->type.element ? f->type.element->kind
                                                                                                : f->type.kind;
    const std::string def = instance ? engine::field_text(f->get(*instance), kind, false) : "-";
    std::cout << fmt::format("  {:<28} {:<32} default {}{}\n", f->name, f->type.describe(), def, limits);
  }
  std::cout << "\noperations:\n";
  for (const engine::OpInfo* o : info->all_ops()) {
    // Only a component argument names the type it expects; the other kinds print their plain kind
    // name, and None becomes "no argument" below.
    std::string arg = o->arg == engine::ArgKind::Component ? "component " + o->arg_type_name
                                                           : std::string(engine::to_string(o->arg));
    std::cout << fmt::format("  {:<28} {}{}\n", o->name, o->arg == engine::ArgKind::None ? "no argument" : arg,
                             o->routine ? "  (timed)" : "");
  }
  world.discard_unstarted({&holder});
  return kExitOk;
}

}  // namespace app
