/*
 * Turns the JSON text of a parameter file into a checked parameter set, or into a null pointer and
 * a reason. Loading reads the file and passes its text to the parser, which goes through the layer
 * count, then the parameters, then the states, and stops at the first problem. That order matters,
 * because states are checked against the layer count and their conditions against the finished
 * parameter list. A set is built only after everything has passed, so callers do not receive a
 * partly read one.
 */
#include "engine/anim/animator_parameters.h"


#include <cassert>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/atomic_file.h"
#include "engine/scene/json_text.h"

namespace engine {
namespace {

using nlohmann::json;

using Reader = AssetProblem;

constexpr std::string_view kSetKeys[] = {"parameters", "layers", "states", "anyState"};
const JsonObjectRule kSetRule{"a parameter set holds an object with \"parameters\" and \"layers\"", kSetKeys,
                              [](std::string_view) {
                                return std::string("unknown member (a parameter set has \"parameters\", \"layers\", "
                                                   "\"states\" and \"anyState\")");
                              }};
constexpr std::string_view kParameterKeys[] = {"name", "type", "default"};
const JsonObjectRule kParameterRule{
    "expected an object such as {\"name\": \"speed\", \"type\": \"float\"}", kParameterKeys, [](std::string_view) {
      return std::string("unknown member (a parameter has \"name\", \"type\" and \"default\")");
    }};

// Compares with the words of to_string, so the file format and the messages use the same spelling.
// `out` is left alone when nothing matches.
bool parse_type(std::string_view s, AnimatorParameterType& out) {
  for (auto t : {AnimatorParameterType::Int, AnimatorParameterType::Float, AnimatorParameterType::Bool,
                 AnimatorParameterType::Trigger}) {
    if (to_string(t) == s) {
      out = t;
      return true;
    }
  }
  return false;
}

// p.type must be set before the call, since it decides which JSON kind is accepted and which
// default field is written.
bool parse_default(const json& value, AnimatorParameter& p, Reader& r, const std::string& pointer) {
  switch (p.type) {
    case AnimatorParameterType::Int:
      if (!value.is_number_integer() || value.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
          value.get<int64_t>() > std::numeric_limits<int32_t>::max() ||
          (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))) {
        return r.fail(pointer, "an int default is a whole number in the 32-bit range, found " + value.dump());
      }
      p.default_int = int32_t(value.get<int64_t>());
      return true;
    case AnimatorParameterType::Float:
      if (!value.is_number() || !std::isfinite(value.get<double>()) ||
          std::fabs(value.get<double>()) > double(std::numeric_limits<float>::max())) {
        return r.fail(pointer, "a float default is a finite number, found " + value.dump());
      }
      p.default_float = value.get<float>();
      return true;
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger:
      if (!value.is_boolean()) return r.fail(pointer, "a " + std::string(to_string(p.type)) +
                                                          " default is true or false, found " + value.dump());
      p.default_bool = value.get<bool>();
      return true;
  }
  return false;
}

}  // namespace

std::string_view to_string(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

AnimatorParameterSet::AnimatorParameterSet(std::vector<AnimatorParameter> parameters, int layers)
    : parameters_(std::move(parameters)), layers_(layers) {
  assert(layers_ >= 1);
#ifndef NDEBUG
  // find returns the first match, so the second of two equal names gives a smaller index than its
  // own and trips the assertion.
  for (size_t i = 0; i < parameters_.size(); ++i) assert(find(parameters_[i].name) == int(i) && "duplicate name");
#endif
}

// A linear search with an exact, case-sensitive match. The result also indexes any array kept in
// the same order, such as the animator's values.
int AnimatorParameterSet::find(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return int(i);
  }
  return -1;
}

std::shared_ptr<AnimatorParameterSet> AnimatorParameterSet::parse(std::string_view text, const std::string& where,
                                                                  std::string& error) {
  Reader r{where, error};
  json doc;
  if (auto problems = read_json_object(text, doc, kSetRule); !problems.empty()) {
    r.fail(problems.front());
    return nullptr;
  }
  int layers = 1;
  if (auto it = doc.find("layers"); it != doc.end()) {
    // Numbers beyond the int64 range read as negative here and fail the lower bound.
    if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > 32) {
      r.fail("/layers", "the layer count is a whole number from 1 to 32, found " + it->dump());
      return nullptr;
    }
    layers = int(it->get<int64_t>());
  }
  std::vector<AnimatorParameter> parameters;
  // The list may be left out, which gives a set without parameters.
  const auto list = doc.find("parameters");
  if (list != doc.end() && !list->is_array()) {
    r.fail("/parameters", "expected a list of parameters");
    return nullptr;
  }
  if (list != doc.end()) {
    for (size_t i = 0; i < list->size(); ++i) {
      const json& entry = (*list)[i];
      const std::string pointer = "/parameters/" + std::to_string(i);
      // Checks the entry's shape first, so the lookups below work on an object with known members.
      if (auto problems = object_problems(entry, pointer, kParameterRule); !problems.empty()) {
        r.fail(problems.front());
        return nullptr;
      }
      AnimatorParameter p;
      const auto name = entry.find("name");
      if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
        r.fail(pointer + "/name", "a parameter needs a non-empty name");
        return nullptr;
      }
      p.name = name->get<std::string>();
      // Refusing duplicates here keeps the constructor's rule of unique names for sets that come
      // from files.
      for (const AnimatorParameter& earlier : parameters) {
        if (earlier.name == p.name) {
          r.fail(pointer + "/name", "parameter '" + p.name + "' is listed twice");
          return nullptr;
        }
      }
      const auto type = entry.find("type");
      // The type is required, although the struct has a default for it, and it is read before
      // "default" because parse_default switches on it. A default of 1 suits an int or a float but
      // is refused for a bool.
      if (type == entry.end() || !type->is_string() || !parse_type(type->get<std::string>(), p.type)) {
        r.fail(pointer + "/type", "the type is one of int, float, bool, trigger" +
                                      (type == entry.end() ? std::string() : ", found " + type->dump()));
        return nullptr;
      }
      if (auto d = entry.find("default"); d != entry.end() && !parse_default(*d, p, r, pointer + "/default")) {
        return nullptr;
      }
      parameters.push_back(std::move(p));
    }
  }
  AnimatorStates states;
  // Conditions are stored as indices into `parameters`, so the list must be complete by now, and
  // it is moved into the set only after this call. A file without states passes and leaves
  // `states` empty.
  if (!parse_animator_states(doc, parameters, layers, r, states)) return nullptr;
  auto set = std::make_shared<AnimatorParameterSet>(std::move(parameters), layers);
  set->set_states(std::move(states));
  return set;
}

std::shared_ptr<AnimatorParameterSet> AnimatorParameterSet::load(const std::string& full_path,
                                                                 const std::string& relative_path,
                                                                 std::string& error) {
  const std::optional<std::string> text = read_file(full_path);
  if (!text) {
    error = "cannot read parameter set '" + relative_path + "'";
    return nullptr;
  }
  auto set = parse(*text, relative_path, error);
  // parse uses the path only in its messages, so it is stored here. A set made by parse alone
  // keeps an empty path.
  if (set) set->path = relative_path;
  return set;
}

}  // namespace engine
