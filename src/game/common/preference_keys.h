#pragma once
// Keys of the persistent preferences the game keeps (integers).
#include <string_view>

namespace game {

// The highest unlocked level, as a build index; it only ever grows.
inline constexpr std::string_view kLevelAtKey = "levelAt";
// The build index of the scene after the one being played; written, never read.
inline constexpr std::string_view kSceneToLoadKey = "SceneToLoad";

}  // namespace game
