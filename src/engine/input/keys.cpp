#include "engine/input/keys.h"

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
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return Key(i);
  }
  return std::nullopt;
}

std::optional<Key> mouse_key(int button) {
  if (button < 0 || button >= kMouseButtonCount) return std::nullopt;
  return Key(int(Key::Mouse0) + button);
}

}  // namespace engine
