#include "engine/scene/json_text.h"

#include <fmt/format.h>

namespace engine {

namespace {

template <typename Json>
bool parse_any(std::string_view text, Json& out, std::string& why) {
  try {
    out = Json::parse(text.begin(), text.end(), nullptr, true, true);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // Byte offsets mean little to a person editing the file: give line and column.
    size_t line = 1, column = 1;
    const size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
    why = fmt::format("not JSON: line {}, column {}: {}", line, column, what);
    return false;
  }
}

}  // namespace

bool parse_json_text(std::string_view text, nlohmann::json& out, std::string& why) { return parse_any(text, out, why); }

bool parse_json_text(std::string_view text, nlohmann::ordered_json& out, std::string& why) {
  return parse_any(text, out, why);
}

std::string located_error(const std::string& where, const std::string& pointer, const std::string& what) {
  return where + (pointer.empty() ? "" : " at " + pointer) + ": " + what;
}

std::string json_pointer_join(const std::string& base, std::string_view key) {
  std::string out = base + "/";
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<glm::vec4> parse_hex_color(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  float ch[4] = {0, 0, 0, 1};
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = hex(text[i + 1]);
    const int lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    ch[i / 2] = float(hi * 16 + lo) / 255.0f;
  }
  return glm::vec4(ch[0], ch[1], ch[2], ch[3]);
}

}  // namespace engine
