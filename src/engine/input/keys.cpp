#include "engine/input/keys.h"

#include <algorithm>
#include <array>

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
  // Controls are read by name every frame: the names sorted once, then searched by halves.
  // Of equal names the first key wins, as a walk in key order would give.
  static const std::array<Key, kKeyCount> by_name = [] {
    std::array<Key, kKeyCount> keys{};
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = Key(i);
    std::stable_sort(keys.begin(), keys.end(), [](Key a, Key b) { return kNames[size_t(a)] < kNames[size_t(b)]; });
    return keys;
  }();
  const auto it = std::lower_bound(by_name.begin(), by_name.end(), name,
                                   [](Key k, std::string_view n) { return kNames[size_t(k)] < n; });
  if (it == by_name.end() || kNames[size_t(*it)] != name) return std::nullopt;
  return *it;
}

std::optional<Key> mouse_key(int button) {
  if (button < 0 || button >= kMouseButtonCount) return std::nullopt;
  return Key(int(Key::Mouse0) + button);
}

}  // namespace engine
