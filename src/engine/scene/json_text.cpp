#include "engine/scene/json_text.h"

#include <fmt/format.h>

namespace engine {

namespace {

// "line L, column C" of the byte before `byte` (the parser counts the byte it stopped on).
std::string place(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  const size_t end = std::min<size_t>(byte > 0 ? byte - 1 : 0, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return fmt::format("line {}, column {}", line, column);
}

// Reads the text only to learn where the parser stops: the parser's other errors (a number
// too large for a double, "1e400") are thrown without a byte offset.
class StopFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  size_t token_start = 0;  // 1-based byte of the offending token's first character
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception&) override {
    // `position` counts the bytes read, the token's last one included.
    token_start = position >= token.size() ? position - token.size() + 1 : 0;
    return false;
  }
};

// The library's text starts with its own tag in brackets; the rest is for people.
std::string readable(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
    what.erase(0, close + 2);
  }
  return what;
}

template <typename Json>
bool parse_any(std::string_view text, Json& out, std::string& why) {
  why = json_depth_problem(text);
  if (!why.empty()) return false;
  try {
    out = Json::parse(text.begin(), text.end(), nullptr, true, true);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // Byte offsets mean little to a person editing the file: give line and column.
    std::string what = e.what();
    if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
    why = fmt::format("not JSON: {}: {}", place(text, e.byte), what);
    return false;
  } catch (const nlohmann::json::exception& e) {
    StopFinder finder;
    nlohmann::json::sax_parse(text.begin(), text.end(), &finder, nlohmann::json::input_format_t::json, true, true);
    why = fmt::format("not JSON: {}: {}", place(text, finder.token_start), readable(e));
    return false;
  }
}

}  // namespace

std::string json_depth_problem(std::string_view text) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // Past the string; a backslash escapes the byte after it.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        return fmt::format("{}: arrays and objects nest more than {} levels deep", place(text, i + 1), kMaxJsonDepth);
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return {};
}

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
