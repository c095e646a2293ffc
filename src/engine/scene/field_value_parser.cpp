/*
 * Turns one piece of scene JSON into a FieldValue, steered by the kind of the declared type.
 * parse_value is the entry point: its switch handles simple kinds itself and hands the rest to
 * helpers, and references end in object_by_id or component_ref. Whoever finds a problem records it
 * with a JSON pointer and returns false or null, and callers pass that failure up. References are
 * looked up at once, so the id map and the objects' components must be in place before parsing.
 * The parser keeps no results between calls; what it shares with the caller is the error list.
 */
#include "engine/scene/field_value_parser.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/assets.h"
#include "engine/core/event_list.h"
#include "engine/core/project_settings.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/scene/json_text.h"
#include "engine/scene/scene_loader.h"

namespace engine {

using json = nlohmann::json;

namespace {
// These are the keys an entry may have, not the ones it must have; parse_event_list checks
// separately that target and op are present.
constexpr std::string_view kEventEntryKeys[] = {"target", "op", "arg"};
// Entries that are not objects are refused before this rule is asked.
const JsonObjectRule kEventEntryRule{"", kEventEntryKeys, [](std::string_view key) {
                                       return fmt::format("unknown key '{}' in an event entry", key);
                                     }};
}  // namespace

// The parser keeps references to file, errors and ids, so all three must outlive it; a temporary
// string passed as file would dangle. Either service pointer may be null, and the code tests for
// that: without settings a layer name cannot be resolved, and without assets a non-null asset
// value is an error.
FieldValueParser::FieldValueParser(World& world, const std::string& file, LoadErrors& errors, const IdMap& ids)
    : world_(world),
      settings_(world.find_service<ProjectSettings>()),
      assets_(world.find_service<Assets>()),
      file_(file),
      errors_(errors),
      ids_(ids) {}

// Returns false in every case so that a caller can report and fail in a single return statement.
bool FieldValueParser::wrong(const std::string& p, const FieldType& t) {
  error(p, fmt::format("wrong value type: expected {}", t.describe()));
  return false;
}

// Both bounds are inclusive and each is optional. With a minimum of 0 and no maximum, -1 is
// reported as outside [0, inf].
bool FieldValueParser::check_limits(double v, const FieldType& t, const std::string& p) {
  if ((t.min && v < *t.min) || (t.max && v > *t.max)) {
    const std::string lo = t.min ? fmt::format("{}", *t.min) : "-inf";
    const std::string hi = t.max ? fmt::format("{}", *t.max) : "inf";
    error(p, fmt::format("value {} is outside its limits [{}, {}]", v, lo, hi));
    return false;
  }
  return true;
}

// A number is refused as an id, not converted to text. The error is placed at p itself, so callers
// pass the pointer of the id, not of the object around it. The returned pointer is borrowed from
// the id map.
SceneObject* FieldValueParser::object_by_id(const json& id, const std::string& p) {
  if (!id.is_string()) {
    error(p, "an object is named by its id (a text)");
    return nullptr;
  }
  auto it = ids_.find(id.get<std::string>());
  if (it == ids_.end()) {
    error(p, fmt::format("dangling reference: no object with id '{}'", id.get<std::string>()));
    return nullptr;
  }
  return it->second;
}

// {"component": id, "type": T} -> the first component of type T on that object.
Component* FieldValueParser::component_ref(const json& j, const std::string& p) {
  // The type is checked before the object, so when both are wrong the type is the one reported.
  auto type = j.find("type");
  if (type == j.end() || !type->is_string()) {
    error(p + "/type", "a component reference names its \"type\"");
    return nullptr;
  }
  const TypeInfoBase* info = TypeRegistry::instance().find(type->get<std::string>());
  if (!info) {
    error(p + "/type", fmt::format("unknown component type '{}'", type->get<std::string>()));
    return nullptr;
  }
  // Callers must already have checked that the "component" key exists, because operator[] on a
  // const json object is undefined for a missing key.
  SceneObject* obj = object_by_id(j["component"], p + "/component");
  if (!obj) return nullptr;
  // The match goes through is_a, so it is not limited to an identical type entry, and with several
  // matches the order of the components decides. A component without registered type info is
  // skipped.
  for (const auto& c : obj->components()) {
    const TypeInfoBase* ci = TypeRegistry::instance().of(*c);
    if (ci && ci->is_a(*info)) return c.get();
  }
  // Reading the id as a string cannot throw here, since object_by_id has already refused any other
  // type.
  error(p, fmt::format("dangling reference: object '{}' has no {} component", j["component"].get<std::string>(),
                       info->name));
  return nullptr;
}

// A null gives an empty but typed Ref, so the value still says what kind of reference it is. The
// size checks make a reference with an extra key, such as both "object" and "template", end in the
// error at the bottom.
bool FieldValueParser::parse_object_ref(const json& j, const std::string& p, FieldValue& out) {
  if (j.is_null()) {
    out = FieldValue(Ref<SceneObject>());
    return true;
  }
  if (j.is_object() && j.size() == 1 && j.contains("object")) {
    SceneObject* o = object_by_id(j["object"], p + "/object");
    if (!o) return false;
    out = FieldValue(Ref<SceneObject>(o));
    return true;
  }
  if (j.is_object() && j.size() == 1 && j.contains("template")) {
    if (!j["template"].is_string()) {
      error(p + "/template", "a template is named by a text");
      return false;
    }
    // find_template is handed the same error list; the error added below ties the failure to the
    // field that asked for the template.
    SceneObject* t = find_template(world_, j["template"].get<std::string>(), errors_);
    if (!t) {
      error(p + "/template", fmt::format("template '{}' could not be loaded", j["template"].get<std::string>()));
      return false;
    }
    out = FieldValue(Ref<SceneObject>(t));
    return true;
  }
  error(p, "expected {\"object\": id}, {\"template\": name} or null");
  return false;
}

// The output is written only on success, so after a failure the caller's earlier value is still
// there. The type drives the choice of reader, and the JSON is never used to guess a kind.
bool FieldValueParser::parse_value(const json& j, const FieldType& t, const std::string& p, FieldValue& out) {
  switch (t.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return wrong(p, t);
      out = FieldValue(j.get<bool>());
      return true;
    case FieldKind::Int:
      // The JSON library stores 3.0 as a float, so it is refused for an Int field. Testing this
      // first gives it a clearer message than the general one below.
      if (j.is_number_float()) {
        error(p, "wrong value type: expected a whole number");
        return false;
      }
      if (!j.is_number_integer()) return wrong(p, t);
      if (!check_limits(double(j.get<int64_t>()), t, p)) return false;
      out = FieldValue(j.get<int64_t>());
      return true;
    // Both kinds are stored as a double, and is_number also accepts whole numbers, so 2 is as good
    // as 2.0.
    case FieldKind::Float:
    case FieldKind::Double:
      if (!j.is_number()) return wrong(p, t);
      if (!check_limits(j.get<double>(), t, p)) return false;
      out = FieldValue(j.get<double>());
      return true;
    case FieldKind::String:
      if (!j.is_string()) return wrong(p, t);
      out = FieldValue(j.get<std::string>());
      return true;
    case FieldKind::Vector2: {
      // vec_of has already reported a wrong length, a non-number or an oversized number, so
      // nothing is added on failure.
      auto v = vec_of<2>(j, p);
      if (!v) return false;
      out = FieldValue(glm::vec2((*v)[0], (*v)[1]));
      return true;
    }
    case FieldKind::Vector3: {
      auto v = vec_of<3>(j, p);
      if (!v) return false;
      out = FieldValue(glm::vec3((*v)[0], (*v)[1], (*v)[2]));
      return true;
    }
    case FieldKind::Vector4: {
      auto v = vec_of<4>(j, p);
      if (!v) return false;
      out = FieldValue(glm::vec4((*v)[0], (*v)[1], (*v)[2], (*v)[3]));
      return true;
    }
    case FieldKind::Color: return parse_color(j, p, out);
    case FieldKind::Rotation: {
      auto v = vec_of<3>(j, p);
      if (!v) return false;
      // The three numbers are converted here, so the field holds the result of euler() and not the
      // angles from the file.
      out = FieldValue(euler(Vec3((*v)[0], (*v)[1], (*v)[2])));
      return true;
    }
    case FieldKind::Enum: {
      if (j.is_string()) {
        // The stored value is the position of the name in enum_names: with names A, B, C the text
        // "B" gives 1. The order of that list must therefore match the numbers the field's user
        // expects. A number in the JSON is refused.
        auto it = std::find(t.enum_names.begin(), t.enum_names.end(), j.get<std::string>());
        if (it != t.enum_names.end()) {
          out = FieldValue(int64_t(it - t.enum_names.begin()));
          return true;
        }
      }
      error(p, fmt::format("wrong value type: expected {}", t.describe()));
      return false;
    }
    case FieldKind::LayerMask: return parse_mask(j, p, out);
    case FieldKind::Object: return parse_object_ref(j, p, out);
    case FieldKind::Transform:
      // A component reference also works for a transform and is reduced to the object that owns
      // the component. It has to be tested first, because parse_object_ref refuses a "component"
      // key.
      if (j.is_object() && j.contains("component")) {
        Component* c = component_ref(j, p);
        if (!c) return false;
        out = FieldValue(Ref<SceneObject>(&c->object()));
        return true;
      }
      return parse_object_ref(j, p, out);
    case FieldKind::Component: {
      if (j.is_null()) {
        out = FieldValue(Ref<Component>());
        return true;
      }
      if (!j.is_object() || !j.contains("component")) {
        error(p, fmt::format("expected {{\"component\": id, \"type\": \"{}\"}} or null", t.type_name));
        return false;
      }
      Component* c = component_ref(j, p);
      if (!c) return false;
      // component_ref only proves that the component matches the type named in the file; this
      // check proves that it also suits the field.
      if (t.accepts && !t.accepts(*c)) {
        error(p, fmt::format("reference to a component of the wrong type: {} is not a {}", c->type_name(),
                             t.type_name));
        return false;
      }
      out = FieldValue(Ref<Component>(c));
      return true;
    }
    case FieldKind::Asset: {
      if (j.is_null()) {
        // Unlike the null references above, a null asset is stored as a default FieldValue with no
        // handle in it.
        out = FieldValue();
        return true;
      }
      // The single key must be the field's own asset kind, so a path given under another kind is
      // refused before anything is loaded.
      if (!j.is_object() || j.size() != 1 || !j.contains(t.asset_kind) || !j[t.asset_kind].is_string()) {
        error(p, fmt::format("expected {{\"{}\": \"path\"}} or null", t.asset_kind));
        return false;
      }
      // Null was handled before this point, so an empty asset field is still valid in a world
      // without the Assets service.
      if (!assets_) {
        error(p, "assets cannot be loaded here (no content folder)");
        return false;
      }
      std::string why;
      auto h = assets_->load(t.asset_kind, j[t.asset_kind].get<std::string>(), why);
      if (!h) {
        error(p + "/" + t.asset_kind, why);
        return false;
      }
      out = FieldValue(*h);
      return true;
    }
    case FieldKind::EventList: return parse_event_list(j, p, out);
    case FieldKind::List: {
      if (!j.is_array()) return wrong(p, t);
      FieldList list;
      bool ok = true;
      // A bad element does not stop the loop, so one load reports the problems of all elements,
      // each under its index, such as p/2 for the third. The list is stored only if every element
      // parsed. The element type must be set for a List, and nested lists work by recursion.
      for (size_t i = 0; i < j.size(); ++i) {
        FieldValue e;
        if (parse_value(j[i], *t.element, fmt::format("{}/{}", p, i), e)) {
          list.push_back(std::move(e));
        } else {
          ok = false;
        }
      }
      if (ok) out = FieldValue(std::move(list));
      return ok;
    }
  }
  // Each case above returns, so this is reached only by a kind that has no case.
  return wrong(p, t);
}

// The comparison is made in double, before any narrowing, so the limit itself still passes. The
// value must already be known to be a number, because get<double>() throws on other types.
bool FieldValueParser::fits_float(const json& number, const std::string& p) {
  if (std::fabs(number.get<double>()) <= double(std::numeric_limits<float>::max())) return true;
  error(p, fmt::format("value {} is outside the float range", number.dump()));
  return false;
}

// Three numbers get an alpha of 1, so [1, 0, 0] becomes (1, 0, 0, 1). A text that is not a valid
// hex colour falls through to the same error as any other wrong type.
bool FieldValueParser::parse_color(const json& j, const std::string& p, FieldValue& out) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4) &&
      std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); })) {
    for (size_t i = 0; i < j.size(); ++i) {
      if (!fits_float(j[i], fmt::format("{}/{}", p, i))) return false;
    }
    out = FieldValue(glm::vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                               j.size() == 4 ? j[3].get<float>() : 1.0f));
    return true;
  }
  if (j.is_string()) {
    if (auto c = parse_hex_color(j.get<std::string>())) {
      out = FieldValue(*c);
      return true;
    }
  }
  error(p, "wrong value type: expected a colour, [r, g, b, a] in 0..1 or \"#RRGGBB\" / \"#RRGGBBAA\"");
  return false;
}

bool FieldValueParser::parse_mask(const json& j, const std::string& p, FieldValue& out) {
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    // The range covers both the signed and the unsigned way to write 32 bits. The cast below joins
    // them: -1 and 4294967295 both store 4294967295, every layer set.
    if (v < INT32_MIN || v > int64_t(UINT32_MAX)) {
      error(p, "a layer mask is a 32-bit number");
      return false;
    }
    out = FieldValue(int64_t(uint32_t(v)));
    return true;
  }
  if (j.is_array()) {
    uint32_t bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string ep = fmt::format("{}/{}", p, i);
      // The index must be below 32, since shifting a 32-bit value by 32 or more is undefined.
      // Numbers and names may be mixed: [0, 3] gives 1 | 8 = 9. Repeats change nothing, and an
      // empty list gives 0.
      if (j[i].is_number_integer() && j[i].get<int64_t>() >= 0 && j[i].get<int64_t>() < 32) {
        bits |= 1u << j[i].get<int64_t>();
      } else if (j[i].is_string() && settings_ && settings_->layer_index(j[i].get<std::string>())) {
        bits |= 1u << *settings_->layer_index(j[i].get<std::string>());
      } else {
        error(ep, fmt::format("unknown layer {}", j[i].dump()));
        return false;
      }
    }
    out = FieldValue(int64_t(bits));
    return true;
  }
  error(p, "wrong value type: expected a layer mask (a number or a list of layer names)");
  return false;
}

// Checks every entry even after a failure, so one load reports problems across the whole list, but
// stores the list only if all entries are good. Entries keep their order from the file.
bool FieldValueParser::parse_event_list(const json& j, const std::string& p, FieldValue& out) {
  if (!j.is_array()) {
    error(p, "wrong value type: expected an event list (a list of {\"target\", \"op\", \"arg\"})");
    return false;
  }
  auto list = std::make_shared<EventList>();
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string ep = fmt::format("{}/{}", p, i);
    const json& e = j[i];
    // This must come first: the lookups of "target" and "op" below rely on both keys being there
    // and on op being a text.
    if (!e.is_object() || !e.contains("target") || !e.contains("op") || !e["op"].is_string()) {
      error(ep, "an event entry needs a \"target\" and an \"op\"");
      ok = false;
      continue;
    }
    // An unknown key fails the list but does not skip the entry, so its target and argument are
    // still checked in the same pass.
    for (JsonProblem& problem : object_problems(e, ep, kEventEntryRule)) {
      error(problem.pointer, std::move(problem.message));
      ok = false;
    }
    const json& target = e["target"];
    const std::string op = e["op"].get<std::string>();
    EventEntry entry;
    entry.op = op;
    ArgKind arg_kind = ArgKind::None;
    // Stays empty for operations on objects; parse_arg tests it before calling it.
    std::function<bool(const Component&)> accepts;
    std::string arg_type;
    // A target that has both "component" and "object" is read as a component, because this branch
    // is tested first.
    if (target.is_object() && target.contains("component")) {
      Component* c = component_ref(target, ep + "/target");
      if (!c) {
        ok = false;
        continue;
      }
      // The operation is looked up on the type of the component that was found, which need not be
      // the type named in the file.
      const TypeInfoBase* info = TypeRegistry::instance().of(*c);
      const OpInfo* o = info ? info->find_op(op) : nullptr;
      if (!o) {
        error(ep + "/op", fmt::format("unknown operation '{}' of {}", op, c->type_name()));
        ok = false;
        continue;
      }
      // An entry gets either a component or an object, never both.
      entry.component = c;
      arg_kind = o->arg;
      accepts = o->arg_accepts;
      arg_type = o->arg_type_name;
    } else if (target.is_object() && target.contains("object")) {
      SceneObject* obj = object_by_id(target["object"], ep + "/target/object");
      if (!obj) {
        ok = false;
        continue;
      }
      const ObjectOpInfo* o = TypeRegistry::instance().find_object_op(op);
      if (!o) {
        error(ep + "/op", fmt::format("unknown operation '{}' of an object (objects offer SetActive)", op));
        ok = false;
        continue;
      }
      entry.object = obj;
      arg_kind = o->arg;
    } else {
      error(ep + "/target", "expected {\"object\": id} or {\"component\": id, \"type\": T}");
      ok = false;
      continue;
    }
    if (!parse_arg(e, arg_kind, accepts, arg_type, ep, entry.arg)) {
      ok = false;
      continue;
    }
    list->entries.push_back(std::move(entry));
  }
  if (ok) out = FieldValue(list);
  return ok;
}

// The entry must have passed the checks in parse_event_list, because the messages here read "op"
// as a text. On success out may be left untouched, which stands for no argument or an empty
// reference.
bool FieldValueParser::parse_arg(const json& e, ArgKind kind, const std::function<bool(const Component&)>& accepts, const std::string& arg_type, const std::string& ep, ArgValue& out) {
  const std::string ap = ep + "/arg";
  auto it = e.find("arg");
  if (it == e.end()) {
    if (kind == ArgKind::None || kind == ArgKind::Object || kind == ArgKind::Component) return true;
    error(ep, fmt::format("operation '{}' takes an argument of type {}", e["op"].get<std::string>(), to_string(kind)));
    return false;
  }
  const json& a = *it;
  auto bad = [&] {
    error(ap, fmt::format("wrong argument type: operation '{}' takes {}", e["op"].get<std::string>(),
                          kind == ArgKind::None ? "no argument" : std::string(to_string(kind))));
    return false;
  };
  switch (kind) {
    // An operation without an argument refuses the key altogether, even when its value is null.
    case ArgKind::None: return bad();
    case ArgKind::Bool:
      if (!a.is_boolean()) return bad();
      out = a.get<bool>();
      return true;
    case ArgKind::Int:
      if (!a.is_number_integer()) return bad();
      // Checked in 64 bits before the cast, so 3000000000 is refused and not wrapped to a negative
      // number.
      if (a.get<int64_t>() < INT32_MIN || a.get<int64_t>() > INT32_MAX) return bad();
      out = int32_t(a.get<int64_t>());
      return true;
    case ArgKind::Float:
      if (!a.is_number()) return bad();
      // fits_float has reported the problem itself, so calling bad() as well would record it
      // twice.
      if (!fits_float(a, ap)) return false;
      out = a.get<float>();
      return true;
    case ArgKind::String:
      if (!a.is_string()) return bad();
      out = a.get<std::string>();
      return true;
    case ArgKind::Object: {
      FieldValue v;
      // Going through parse_object_ref means that a template or null is accepted here just as it
      // is in a field.
      if (!parse_object_ref(a, ap, v)) return false;
      out = v.as<Ref<SceneObject>>() ? *v.as<Ref<SceneObject>>() : Ref<SceneObject>();
      return true;
    }
    case ArgKind::Component: {
      if (a.is_null()) return true;
      if (!a.is_object() || !a.contains("component")) return bad();
      Component* c = component_ref(a, ap);
      if (!c) return false;
      // Calling an empty std::function throws, so an operation that sets no filter must be tested
      // for first.
      if (accepts && !accepts(*c)) {
        error(ap, fmt::format("wrong argument type: {} is not a {}", c->type_name(), arg_type));
        return false;
      }
      out = Ref<Component>(c);
      return true;
    }
  }
  return bad();
}

}  // namespace engine
