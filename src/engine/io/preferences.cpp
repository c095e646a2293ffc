#include "engine/io/preferences.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/checksum.h"
#include "engine/io/data_folder.h"
#include "engine/io/json_reader.h"

namespace engine {
namespace {

using nlohmann::json;

// On disk: {"checksum": "fnv1a64:...", "entries": {"<key>": {"int": 3} | {"float": 0.5} |
// {"string": "text"}}, "format": 1}.
// Each value names its type, so a float that happens to be whole stays a float.
constexpr int kFormat = 1;
// parse_entry and commit share these names, so renaming one makes entries already saved read as an
// unknown type.
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";
constexpr const char* kChecksum = "checksum";  // of the entries written compactly; absent in a hand-written file

constexpr std::string_view kFileKeys[] = {"format", "entries", kChecksum};
const JsonObjectRule kFileRule{"", kFileKeys,
                               [](std::string_view key) { return fmt::format("unknown member \"{}\"", key); }};

// A file that cannot be read as JSON, worded as the store's log lines word a damaged file.
std::string read_problem(const JsonProblem& p) {
  constexpr std::string_view kSyntax = "not JSON: ";
  if (p.message.rfind(kSyntax, 0) == 0) return fmt::format("not valid JSON ({})", p.message.substr(kSyntax.size()));
  return p.pointer.empty() ? p.message : p.pointer + ": " + p.message;
}

// JSON holds UTF-8 only; nlohmann refuses to write anything else.
bool is_utf8(std::string_view text) {
  // dump() throws type_error on invalid UTF-8, so the test is the very operation that commit
  // depends on later.
  try {
    (void)json(std::string(text)).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

// Turns one entry into the variant V, or returns nullopt with the reason in `why`. Exactly one
// member is required: {"int": 1, "float": 2.0} is refused rather than one of the two being picked.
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
    // A number written as 3.0 parses as a float and is refused here, although its value is whole.
    if (!value.is_number_integer()) {
      *why = fmt::format("int value {} is not a whole number", value.dump());
      return std::nullopt;
    }
    // Unsigned values are compared as unsigned: 18446744073709551615 read as int64 would turn into
    // -1 and seem to fit. So 2147483647 passes and 2147483648 does not.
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
    // Whole numbers are welcome here: a handwritten {"float": 1} loads as 1.0f.
    if (!value.is_number()) {
      *why = fmt::format("float value {} is not a number", value.dump());
      return std::nullopt;
    }
    const double d = value.get<double>();
    // Checked before the cast, because narrowing a double beyond the float range is undefined.
    // 1e39 is a fine double but is refused here; the negated comparison would turn away NaN as
    // well.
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
  // A name damaged on disk reads as an unknown member: a lost checksum is not taken for none.
  if (auto unknown = object_problems(doc, "", kFileRule); !unknown.empty()) return unknown.front().message;
  if (auto sum = doc.find(kChecksum); sum != doc.end()) {
    if (!sum->is_string() || sum->get<std::string>() != checksum_text(entries->dump())) {
      return "the checksum does not match the entries";
    }
  }
  return {};
}

// `values` can be filled while `problem` is set: that happens when some entries were bad. A syntax
// or shape problem leaves it empty.
struct Parsed {
  std::map<std::string, std::variant<std::int32_t, float, std::string>, std::less<>> values;
  std::string problem;  // empty when the whole file is sound
};

// `dropped` hears of each bad entry (key, why); the sound ones are kept.
template <typename OnDropped>
Parsed parse_file(const std::string& bytes, OnDropped dropped) {
  using Value = std::variant<std::int32_t, float, std::string>;
  Parsed out;
  json doc;
  if (auto problem = parse_json(bytes, doc, {.comments = false})) {
    out.problem = read_problem(*problem);
    return out;
  }
  out.problem = shape_problem(doc);
  if (out.problem.empty()) {
    int bad_entries = 0;
    for (const auto& [key, entry] : doc.at("entries").items()) {
      std::string why;
      if (auto value = parse_entry<Value>(entry, &why)) {
        out.values.emplace(key, std::move(*value));
      } else {
        dropped(key, why);
        ++bad_entries;
      }
    }
    if (bad_entries > 0) out.problem = fmt::format("{} bad entr{}", bad_entries, bad_entries == 1 ? "y" : "ies");
  }
  return out;
}

std::string entries_text(size_t n) { return fmt::format("{} entr{}", n, n == 1 ? "y" : "ies"); }

}  // namespace

// The paths are worked out once and the folder is not kept, so set_data_dir must be called before
// this object is built to have an effect on it.
Preferences::Preferences(const DataFolder& folder)
    : file_(folder.file(kFileName)),
      backup_file_(folder.file(kBackupFileName)),
      corrupt_file_(folder.file(kCorruptFileName)) {
  load();
}

void Preferences::load() {
  // The backup, when it is there and sound: only ever a file this store wrote.
  auto sound_backup = [this]() -> std::optional<std::pair<Values, std::string>> {
    std::optional<std::string> bytes = read_file(backup_file_);
    if (!bytes) return std::nullopt;
    Parsed parsed = parse_file(*bytes, [](const std::string&, const std::string&) {});
    if (!parsed.problem.empty()) return std::nullopt;
    return std::pair{std::move(parsed.values), std::move(*bytes)};
  };

  std::string read_error;
  std::optional<std::string> bytes = read_file(file_, &read_error);
  if (!bytes) {
    if (!read_error.empty()) {
      // A file that is there but cannot be read may still hold the player's progress: it is
      // never written over.
      log_errorf("Preferences could not be loaded: {}; starting from none, and changes are not saved", read_error);
      keep_unread_ = true;
    } else if (auto backup = sound_backup()) {
      values_ = std::move(backup->first);
      sound_bytes_ = std::move(backup->second);
      log_warningf("Preferences file '{}' is missing; its backup '{}' is used ({})", file_.string(),
                   backup_file_.string(), entries_text(values_.size()));
      commit();
    }
    return;
  }

  Parsed parsed = parse_file(*bytes, [this](const std::string& key, const std::string& why) {
    log_errorf("Preferences file '{}': entry '{}' dropped: {}", file_.string(), key, why);
  });
  values_ = std::move(parsed.values);
  if (parsed.problem.empty()) {
    sound_bytes_ = std::move(*bytes);
    return;
  }

  // Keep the damaged bytes aside before the file is replaced by what could be read, so a
  // crash in between leaves the damaged file to be found again, not an empty store.
  std::string keep_error;
  if (!write_file_atomic(corrupt_file_, *bytes, &keep_error)) {
    log_errorf("Preferences file '{}' is damaged: {}. It could not be kept aside ({}), so it is left in place "
               "and changes are not saved until it is mended",
               file_.string(), parsed.problem, keep_error);
    ++failed_writes_;
    keep_damaged_ = true;
    return;
  }
  std::string kept;
  if (auto backup = sound_backup()) {
    values_ = std::move(backup->first);
    sound_bytes_ = std::move(backup->second);
    kept = fmt::format("its backup '{}' is used ({})", backup_file_.string(), entries_text(values_.size()));
  } else {
    kept = values_.empty() ? std::string("starting from none")
                           : fmt::format("the {} sound entr{} are kept", values_.size(), values_.size() == 1 ? "y" : "ies");
  }
  log_errorf("Preferences file '{}' is damaged: {}. It is kept as '{}'; {}", file_.string(), parsed.problem,
             corrupt_file_.string(), kept);
  commit();
}

// The stored type must match exactly, with no conversion: a key written by set_float gives the
// default here, even if it holds 3.0.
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

// True for a value of any type, so a getter of another type can still return its default.
bool Preferences::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

bool Preferences::set_int(std::string_view key, std::int32_t value) { return set_value(key, value); }

bool Preferences::set_float(std::string_view key, float value) {
  // nlohmann writes NaN and infinity as null, which parse_entry would refuse at the next load,
  // marking the file as damaged.
  if (!std::isfinite(value)) {
    log_errorf("Preference '{}' not set: {} cannot be stored (only finite floats can)", key, value);
    return false;
  }
  return set_value(key, value);
}

bool Preferences::set_string(std::string_view key, std::string_view value) {
  // Refused before the map is touched: once stored, such a text would make dump() throw in this
  // commit and in later ones.
  if (!is_utf8(value)) {
    log_errorf("Preference '{}' not set: its text is not valid UTF-8", key);
    return false;
  }
  return set_value(key, std::string(value));
}

// The shared end of the three setters. An existing key takes the new value's type too, so
// set_string on an int entry turns it into a text.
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
  // Deleting an absent key succeeds without a write, even while saving is blocked.
  if (it == values_.end()) return true;
  values_.erase(it);
  return commit();
}

bool Preferences::delete_all() {
  // Unlike delete_key, this writes even when there was nothing to remove.
  values_.clear();
  return commit();
}

bool Preferences::commit() {
  if (keep_damaged_ || keep_unread_) {
    // One cause is one failure, told at the first change it holds back; a damaged file that
    // could not be kept aside was counted when it was found.
    if (!told_held_back_) {
      told_held_back_ = true;
      log_errorf("Preferences not saved: '{}' {}; this change and any later one hold for this run only",
                 file_.string(), keep_damaged_ ? "is damaged and could not be kept aside" : "could not be read");
      if (keep_unread_) ++failed_writes_;
    }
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
  const std::string sum = checksum_text(entries.dump());
  const json doc = {{"format", kFormat}, {kChecksum, sum}, {"entries", std::move(entries)}};
  std::string bytes = doc.dump(2) + "\n";
  std::string error;
  // A backup that cannot be written leaves the older one, still sound: the change goes ahead.
  if (sound_bytes_ && *sound_bytes_ != bytes && !write_file_atomic(backup_file_, *sound_bytes_, &error)) {
    log_errorf("Preferences backup could not be written: {}; the older backup stays", error);
    ++failed_writes_;
  }
  if (!write_file_atomic(file_, bytes, &error)) {
    log_errorf("Preferences could not be saved: {}; the change holds for this run only", error);
    ++failed_writes_;
    return false;
  }
  sound_bytes_ = std::move(bytes);
  return true;
}

}  // namespace engine
