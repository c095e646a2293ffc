#pragma once
// JSON helpers shared by the content readers. Include from .cpp files only.
#include <glm/vec4.hpp>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Parses JSON (comments allowed); on failure says where: "not JSON: line 3, column 7: ...".
bool parse_json_text(std::string_view text, nlohmann::json& out, std::string& why);
bool parse_json_text(std::string_view text, nlohmann::ordered_json& out, std::string& why);

// "where at /pointer: what" (or "where: what" for the whole file), the form asset readers
// report their problems in.
std::string located_error(const std::string& where, const std::string& pointer, const std::string& what);

// Appends one key to a JSON pointer, escaping "~" and "/".
std::string json_pointer_join(const std::string& base, std::string_view key);

// "#RRGGBB" or "#RRGGBBAA" as 0..1 channels.
std::optional<glm::vec4> parse_hex_color(std::string_view text);

}  // namespace engine
