#include "engine/input/keys.h"

#include <array>
#include <unordered_map>

namespace engine {

namespace {
constexpr std::array<std::string_view, kKeyCount> kNames{
#define GAME_KEY_NAME(e, n) n,
    GAME_INPUT_KEYS(GAME_KEY_NAME)
#undef GAME_KEY_NAME
};
}  // namespace

std::string_view key_name(Key key) { return kNames[size_t(key)]; }

std::optional<Key> key_from_name(std::string_view name) {
  // Controls are read by name every frame: a table made once instead of a walk over the
  // names. Of equal names the first key wins, as the walk would give.
  static const std::unordered_map<std::string_view, Key> by_name = [] {
    std::unordered_map<std::string_view, Key> keys;
    for (size_t i = 0; i < kNames.size(); ++i) keys.emplace(kNames[i], Key(i));
    return keys;
  }();
  const auto it = by_name.find(name);
  if (it == by_name.end()) return std::nullopt;
  return it->second;
}

std::optional<Key> mouse_key(int button) {
  if (button < 0 || button >= kMouseButtonCount) return std::nullopt;
  return Key(int(Key::Mouse0) + button);
}

}  // namespace engine
