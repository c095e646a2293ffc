#pragma once
// Reads one field value (or an event list, or an operation's argument) from a scene file's
// JSON, by the field's declared type, resolving references against the file's ids and
// loading assets. Problems go to the loader's error list with their JSON pointer.
// Include from the scene module's .cpp files only.
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/values.h"
#include "engine/scene/load_error.h"

namespace engine {

class Assets;
class Component;
class ProjectSettings;
class SceneObject;
class World;

using IdMap = std::map<std::string, SceneObject*, std::less<>>;

class FieldValueParser {
 public:
  FieldValueParser(World& world, const std::string& file, LoadErrors& errors, const IdMap& ids);

  bool parse_value(const nlohmann::json& j, const FieldType& t, const std::string& p, FieldValue& out);

  template <size_t N>
  std::optional<std::array<float, N>> vec_of(const nlohmann::json& j, const std::string& p) {
    bool numbers = j.is_array() && j.size() == N;
    for (size_t i = 0; numbers && i < N; ++i) numbers = j[i].is_number();
    if (!numbers) {
      error(p, "expected a list of " + std::to_string(N) + " numbers");
      return std::nullopt;
    }
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
      if (!fits_float(j[i], p + "/" + std::to_string(i))) return std::nullopt;
      out[i] = j[i].template get<float>();
    }
    return out;
  }

  // Placement, vectors, colours and float arguments are floats: 1e39 would become infinity.
  bool fits_float(const nlohmann::json& number, const std::string& p);

 private:
  using json = nlohmann::json;
  void error(const std::string& pointer, std::string message) { errors_.push_back({file_, pointer, std::move(message)}); }
  bool wrong(const std::string& p, const FieldType& t);
  bool check_limits(double v, const FieldType& t, const std::string& p);
  SceneObject* object_by_id(const json& id, const std::string& p);
  Component* component_ref(const json& j, const std::string& p);
  bool parse_object_ref(const json& j, const std::string& p, FieldValue& out);
  bool parse_color(const json& j, const std::string& p, FieldValue& out);
  bool parse_mask(const json& j, const std::string& p, FieldValue& out);
  bool parse_event_list(const json& j, const std::string& p, FieldValue& out);
  bool parse_arg(const json& e, ArgKind kind, const std::function<bool(const Component&)>& accepts, const std::string& arg_type, const std::string& ep, ArgValue& out);

  World& world_;
  const ProjectSettings* settings_;
  Assets* assets_;
  const std::string& file_;
  LoadErrors& errors_;
  const IdMap& ids_;
};

}  // namespace engine
