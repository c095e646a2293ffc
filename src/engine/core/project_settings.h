#pragma once
// Project-wide settings from content/project.json: build list, tags, layers, navigation
// areas, input axes and buttons, quality levels, identifiers. Plain data; the JSON reader
// lives in the scene module.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/render_quality.h"
#include "engine/core/world.h"

namespace engine {

struct NavAreaSetting {
  int index = 0;     // [Limit: 0..15]; the agent's mask bit n admits area n
  std::string name;  // "Walkable", "Jump", ...
  float cost = 1;    // [Limit: > 0]
};

// A named input axis. Key axes move towards their target at `sensitivity` units per second
// and fall back at `gravity`; pointer axes report the frame's delta times `sensitivity`.
struct AxisSetting {
  enum class Source { Keys, MouseX, MouseY, MouseWheel };
  std::string name;
  Source source = Source::Keys;
  std::string positive, negative, alt_positive, alt_negative;  // key names
  float sensitivity = 3;  // [Limit: >= 0]
  float gravity = 3;      // [Limit: >= 0]
  float dead = 0.001f;    // [Limit: >= 0]
  bool snap = true;       // reverse at once when the opposite key is pressed
};

struct ButtonSetting {
  std::string name;               // "Jump", "Fire1", ...
  std::vector<std::string> keys;  // key or mouse names: "space", "mouse 0", ...
};

struct QualityLevelSetting {
  std::string name;
  bool fixed_dpi_scaling = false;  // resolution follows the target DPI times the factor
  RenderQuality render;
};

class ProjectSettings : public WorldService {
 public:
  std::string application_id = "com.example.game";
  std::vector<std::string> build_list;          // build index = position
  std::vector<std::string> tags{"Untagged", "Player", "Usable"};
  std::array<std::string, 32> layers{};          // empty = unnamed
  std::vector<NavAreaSetting> nav_areas;
  std::vector<AxisSetting> axes;
  std::vector<ButtonSetting> buttons;
  std::vector<QualityLevelSetting> quality_levels;
  int default_quality_level = 0;
  float target_dpi = 300;
  std::map<std::string, std::string> advert_units;  // "banner", "interstitial", "rewarded"
  float physics_step = 0.02f;                        // [Limit: > 0]
  bool queries_hit_triggers = false;                 // ray casts ignore trigger volumes
  int levels_total = 20;                             // what the level label counts to
  // "navigation": {"cell_size": m}: the navmesh's horizontal resolution. Larger cells bake
  // bigger levels within the bake's limits, at the cost of detail near walls.
  float nav_cell_size = 0.15f;                       // [Limit: 0.02..1] m
  // "tile_size": m; a level larger than this is baked as tiles of this side. 0 (or left out):
  // one mesh while the level fits one, tiles of a size the bake chooses beyond.
  float nav_tile_size = 0;                           // [Limit: 0..1000] m

  std::optional<int> build_index(std::string_view scene) const;
  bool has_tag(std::string_view tag) const;
  std::optional<int> layer_index(std::string_view layer) const;
  std::optional<int> nav_area_index(std::string_view name) const;
  const NavAreaSetting* nav_area(int index) const;
};

}  // namespace engine
