#pragma once
// What every reader of a JSON file does first: parse the text (depth limit, no key given twice
// in one object), require an object, refuse members it does not know. Problems are a JSON
// pointer and a message, shown as "file:pointer: message". Include from .cpp files only.
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Arrays and objects may nest this deep in any file the game reads. The readers, the JSON
// library's writer (messages, checksums) and the trees built from a file all recurse, so a
// deeper file would overflow the stack; it is refused before it is parsed.
constexpr int kMaxJsonDepth = 512;

// Empty when `text` nests arrays and objects at most kMaxJsonDepth deep (strings and comments
// aside); else where it goes deeper: "line 1, column 514: arrays and objects nest more than
// 512 levels deep". Cheap: one pass over the bytes, nothing built.
std::string json_depth_problem(std::string_view text);

// Appends one key to a JSON pointer, escaping "~" and "/".
std::string json_pointer_join(const std::string& base, std::string_view key);

struct JsonProblem {
  std::string pointer;  // of the offending value; "" for the whole file
  std::string message;
  // "file:pointer: message", or "file: message" for the whole file.
  std::string text(std::string_view file) const;
};

struct JsonSyntax {
  bool comments = true;  // "//" and "/* */" allowed (content files; the stores the game writes take none)
};

// Parses one JSON document into `out`. Refused, with the problem: nesting deeper than
// kMaxJsonDepth ("line L, column C: ..."), bad JSON ("not JSON: line L, column C: ..."), and a
// key given twice in one object ("duplicate key 'x'", at the pointer of the second member).
std::optional<JsonProblem> parse_json(std::string_view text, nlohmann::json& out, JsonSyntax syntax = {});
std::optional<JsonProblem> parse_json(std::string_view text, nlohmann::ordered_json& out, JsonSyntax syntax = {});

// What an object in a file may hold, and how its reader words a value that breaks the rule.
struct JsonObjectRule {
  std::string_view not_object;                   // the message for a value that is not an object
  std::span<const std::string_view> members;     // the members it may have
  std::string (*unknown)(std::string_view key);  // the message for any other member
};

// The problems of `value` (at `pointer`) against `rule`: one when it is not an object, else one
// per unknown member, at that member, in file order. Empty when it keeps the rule.
std::vector<JsonProblem> object_problems(const nlohmann::json& value, const std::string& pointer,
                                         const JsonObjectRule& rule);
std::vector<JsonProblem> object_problems(const nlohmann::ordered_json& value, const std::string& pointer,
                                         const JsonObjectRule& rule);

// A whole file that holds one object: parse_json, then object_problems of the top level.
std::vector<JsonProblem> read_json_object(std::string_view text, nlohmann::json& out, const JsonObjectRule& rule,
                                          JsonSyntax syntax = {});
std::vector<JsonProblem> read_json_object(std::string_view text, nlohmann::ordered_json& out,
                                          const JsonObjectRule& rule, JsonSyntax syntax = {});

}  // namespace engine
