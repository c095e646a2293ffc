#pragma once
// JSON helpers shared by the content readers. Include from .cpp files only.
#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/io/json_reader.h"

namespace engine {

// "where:/pointer: what" (or "where: what" for the whole file), the form asset readers report
// their problems in, as every reader of a JSON file does.
std::string located_error(const std::string& where, const std::string& pointer, const std::string& what);

// The first problem an asset reader finds, written into the caller's error text.
struct AssetProblem {
  const std::string& where;
  std::string& error;
  bool fail(const std::string& pointer, const std::string& what) {
    error = located_error(where, pointer, what);
    return false;
  }
  bool fail(const JsonProblem& problem) { return fail(problem.pointer, problem.message); }
};

// "#RRGGBB" or "#RRGGBBAA" as 0..1 channels.
std::optional<glm::vec4> parse_hex_color(std::string_view text);

}  // namespace engine
