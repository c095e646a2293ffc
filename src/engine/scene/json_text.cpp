/*
 * Formats a located JSON problem as one line of text and decodes hex colours into float channels.
 */
#include "engine/scene/json_text.h"

namespace engine {

std::string located_error(const std::string& where, const std::string& pointer, const std::string& what) {
  return JsonProblem{pointer, what}.text(where);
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
  // Takes two digits per step after the '#', with i / 2 as the channel: "#FF8000" gives 1, 128/255
  // and 0, and alpha stays 1.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = hex(text[i + 1]);
    const int lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    ch[i / 2] = float(hi * 16 + lo) / 255.0f;
  }
  return glm::vec4(ch[0], ch[1], ch[2], ch[3]);
}

}  // namespace engine
