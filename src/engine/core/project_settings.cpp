/*
 * Linear lookups over the project's settings lists, where the first match wins and a miss gives an
 * empty result.
 */
#include "engine/core/project_settings.h"

#include <algorithm>

namespace engine {

std::optional<int> ProjectSettings::build_index(std::string_view scene) const {
  auto it = std::find(build_list.begin(), build_list.end(), scene);
  if (it == build_list.end()) return std::nullopt;
  return int(it - build_list.begin());
}

bool ProjectSettings::has_tag(std::string_view tag) const {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::optional<int> ProjectSettings::layer_index(std::string_view layer) const {
  for (int i = 0; i < 32; ++i) {
    // Without the empty test, an empty name would match the first unnamed layer.
    if (!layers[size_t(i)].empty() && layers[size_t(i)] == layer) return i;
  }
  return std::nullopt;
}

std::optional<int> ProjectSettings::nav_area_index(std::string_view name) const {
  for (const NavAreaSetting& a : nav_areas) {
    if (a.name == name) return a.index;
  }
  return std::nullopt;
}

// The pointer refers into nav_areas, so adding or removing areas can leave it dangling.
const NavAreaSetting* ProjectSettings::nav_area(int index) const {
  for (const NavAreaSetting& a : nav_areas) {
    if (a.index == index) return &a;
  }
  return nullptr;
}

}  // namespace engine
