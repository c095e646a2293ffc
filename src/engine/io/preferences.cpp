#include "engine/io/preferences.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/data_folder.h"
#include "engine/scene/json_text.h"

namespace engine {
namespace {

using nlohmann::json;

// On disk: {"entries": {"<key>": {"int": 3} | {"float": 0.5} | {"string": "text"}}, "format": 1}.
// Each value names its type, so a float that happens to be whole stays a float.
constexpr int kFormat = 1;
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is for people.
std::string readable(const json::exception& e) {
  std::string text = e.what();
  if (auto pos = text.find("] "); text.rfind("[json.exception.", 0) == 0 && pos != std::string::npos) {
    text.erase(0, pos + 2);
  }
  return text;
}

// JSON holds UTF-8 only; nlohmann refuses to write anything else.
bool is_utf8(std::string_view text) {
  try {
    (void)json(std::string(text)).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

template <typename V>
std::optional<V> parse_entry(const json& entry, std::string* why) {
  if (!entry.is_object() || entry.size() != 1) {
    *why = entry.is_object() ? fmt::format("expected one member, \"int\", \"float\" or \"string\", found {}",
                                           entry.size())
                             : fmt::format("expected an object such as {{\"int\": 1}}, found {}", entry.type_name());
    return std::nullopt;
  }
  const auto member = entry.begin();
  const std::string& type = member.key();
  const json& value = member.value();
  if (type == kInt) {
    if (!value.is_number_integer()) {
      *why = fmt::format("int value {} is not a whole number", value.dump());
      return std::nullopt;
    }
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max())
                          : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits) {
      *why = fmt::format("int value {} is outside the 32-bit range", value.dump());
      return std::nullopt;
    }
    return V(static_cast<std::int32_t>(value.get<std::int64_t>()));
  }
  if (type == kFloat) {
    if (!value.is_number()) {
      *why = fmt::format("float value {} is not a number", value.dump());
      return std::nullopt;
    }
    const double d = value.get<double>();
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) {
      *why = fmt::format("float value {} is outside the float range", value.dump());
      return std::nullopt;
    }
    return V(static_cast<float>(d));
  }
  if (type == kString) {
    if (!value.is_string()) {
      *why = fmt::format("string value {} is not a text", value.dump());
      return std::nullopt;
    }
    return V(value.get<std::string>());
  }
  *why = fmt::format("unknown value type \"{}\" (expected \"int\", \"float\" or \"string\")", type);
  return std::nullopt;
}

// What is wrong with the document as a whole, or empty when its shape is sound.
std::string shape_problem(const json& doc) {
  if (!doc.is_object()) return fmt::format("the top level is {} instead of an object", doc.type_name());
  auto format = doc.find("format");
  if (format == doc.end()) return "\"format\" is missing";
  if (!format->is_number_integer() || format->get<std::int64_t>() != kFormat) {
    return fmt::format("format {} is not supported (expected {})", format->dump(), kFormat);
  }
  auto entries = doc.find("entries");
  if (entries == doc.end()) return "\"entries\" is missing";
  if (!entries->is_object()) return fmt::format("\"entries\" is {} instead of an object", entries->type_name());
  return {};
}

}  // namespace

Preferences::Preferences(const DataFolder& folder)
    : file_(folder.file(kFileName)), corrupt_file_(folder.file(kCorruptFileName)) {
  load();
}

void Preferences::load() {
  std::string read_error;
  std::optional<std::string> bytes = read_file(file_, &read_error);
  if (!bytes) {
    if (!read_error.empty()) log_errorf("Preferences could not be loaded: {}; starting from none", read_error);
    return;
  }

  std::string problem;
  int bad_entries = 0;
  try {
    problem = json_depth_problem(*bytes);
    const json doc = problem.empty() ? json::parse(*bytes) : json();
    if (problem.empty()) problem = shape_problem(doc);
    if (problem.empty()) {
      for (const auto& [key, entry] : doc.at("entries").items()) {
        std::string why;
        if (auto value = parse_entry<Value>(entry, &why)) {
          values_.emplace(key, std::move(*value));
        } else {
          log_errorf("Preferences file '{}': entry '{}' dropped: {}", file_.string(), key, why);
          ++bad_entries;
        }
      }
      if (bad_entries > 0) problem = fmt::format("{} bad entr{}", bad_entries, bad_entries == 1 ? "y" : "ies");
    }
  } catch (const json::exception& e) {
    // Syntax errors and numbers too large for a double ("1e400") alike.
    problem = fmt::format("not valid JSON ({})", readable(e));
  }
  if (problem.empty()) return;

  // Keep the damaged bytes aside before the file is replaced by what could be read, so a
  // crash in between leaves the damaged file to be found again, not an empty store.
  std::string keep_error;
  if (!write_file_atomic(corrupt_file_, *bytes, &keep_error)) {
    log_errorf("Preferences file '{}' is damaged: {}. It could not be kept aside ({}), so it is left in place "
               "and changes are not saved until it is mended",
               file_.string(), problem, keep_error);
    keep_damaged_ = true;
    return;
  }
  const std::string kept = values_.empty() ? std::string("starting from none")
                                           : fmt::format("the {} sound entr{} are kept", values_.size(),
                                                         values_.size() == 1 ? "y" : "ies");
  log_errorf("Preferences file '{}' is damaged: {}. It is kept as '{}'; {}", file_.string(), problem,
             corrupt_file_.string(), kept);
  commit();
}

std::int32_t Preferences::get_int(std::string_view key, std::int32_t default_value) const {
  auto it = values_.find(key);
  if (it == values_.end()) return default_value;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : default_value;
}

float Preferences::get_float(std::string_view key, float default_value) const {
  auto it = values_.find(key);
  if (it == values_.end()) return default_value;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : default_value;
}

std::string Preferences::get_string(std::string_view key, std::string_view default_value) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(default_value);
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(default_value);
}

bool Preferences::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

bool Preferences::set_int(std::string_view key, std::int32_t value) { return set_value(key, value); }

bool Preferences::set_float(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    log_errorf("Preference '{}' not set: {} cannot be stored (only finite floats can)", key, value);
    return false;
  }
  return set_value(key, value);
}

bool Preferences::set_string(std::string_view key, std::string_view value) {
  if (!is_utf8(value)) {
    log_errorf("Preference '{}' not set: its text is not valid UTF-8", key);
    return false;
  }
  return set_value(key, std::string(value));
}

bool Preferences::set_value(std::string_view key, Value value) {
  if (!is_utf8(key)) {
    log_error("Preference not set: its key is not valid UTF-8");
    return false;
  }
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  return commit();
}

bool Preferences::delete_key(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return true;
  values_.erase(it);
  return commit();
}

bool Preferences::delete_all() {
  values_.clear();
  return commit();
}

bool Preferences::commit() const {
  if (keep_damaged_) {
    log_errorf("Preferences not saved: '{}' is damaged and could not be kept aside; the change holds for this run "
               "only",
               file_.string());
    return false;
  }
  json entries = json::object();
  for (const auto& [key, value] : values_) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      entries[key] = {{kInt, *i}};
    } else if (const auto* f = std::get_if<float>(&value)) {
      entries[key] = {{kFloat, static_cast<double>(*f)}};
    } else {
      entries[key] = {{kString, std::get<std::string>(value)}};
    }
  }
  const json doc = {{"format", kFormat}, {"entries", std::move(entries)}};
  std::string error;
  if (!write_file_atomic(file_, doc.dump(2) + "\n", &error)) {
    log_errorf("Preferences could not be saved: {}; the change holds for this run only", error);
    return false;
  }
  return true;
}

}  // namespace engine
