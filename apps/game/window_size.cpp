/*
 * Parses and checks window sizes; the check runs the parser on throwaway variables, so both accept
 * the same texts.
 */
#include <charconv>
#include <string>

#include "apps/game/commands.h"

namespace app {
namespace {

constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;

bool side(const char* begin, const char* end, int& out) {
  if (begin == end) return false;
  const auto [p, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

bool parse_window_size(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  const char* s = text.data();
  // For "1280x720" the sides are the text before and after the first x; in "100x200x300" the
  // second side stops at an x and fails.
  if (!side(s, s + x, w) || !side(s + x + 1, s + text.size(), h)) return false;
  if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) return false;
  // Written only once both sides pass, so a refused text leaves the caller's values alone.
  width = w;
  height = h;
  return true;
}

std::string check_window_size(const std::string& text) {
  int w = 0, h = 0;
  if (parse_window_size(text, w, h)) return {};
  return "window size '" + text + "' is not WIDTHxHEIGHT with each side " + std::to_string(kMinSide) + ".." +
         std::to_string(kMaxSide) + " (for example 1280x720)";
}

}  // namespace app
