#pragma once
// JSON helpers shared by the content readers. Include from .cpp files only.
#include <glm/vec4.hpp>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Arrays and objects may nest this deep in any file the game reads. The readers, the JSON
// library's writer (messages, checksums) and the trees built from a file all recurse, so a
// deeper file would overflow the stack; it is refused before it is parsed.
constexpr int kMaxJsonDepth = 512;

// Empty when `text` nests arrays and objects at most kMaxJsonDepth deep (strings and comments
// aside); else where it goes deeper: "line 1, column 514: arrays and objects nest more than
// 512 levels deep". Cheap: one pass over the bytes, nothing built.
std::string json_depth_problem(std::string_view text);

// Parses JSON (comments allowed); on failure says where: "not JSON: line 3, column 7: ...".
bool parse_json_text(std::string_view text, nlohmann::json& out, std::string& why);
bool parse_json_text(std::string_view text, nlohmann::ordered_json& out, std::string& why);

// "where at /pointer: what" (or "where: what" for the whole file), the form asset readers
// report their problems in.
std::string located_error(const std::string& where, const std::string& pointer, const std::string& what);

// The first problem an asset reader finds, written into the caller's error text.
struct AssetProblem {
  const std::string& where;
  std::string& error;
  bool fail(const std::string& pointer, const std::string& what) {
    error = located_error(where, pointer, what);
    return false;
  }
};

// Appends one key to a JSON pointer, escaping "~" and "/".
std::string json_pointer_join(const std::string& base, std::string_view key);

// "#RRGGBB" or "#RRGGBBAA" as 0..1 channels.
std::optional<glm::vec4> parse_hex_color(std::string_view text);

}  // namespace engine
