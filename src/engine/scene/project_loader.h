#pragma once
// content/project.json: the build list, tags, 32 layers, navigation areas, quality levels,
// identifiers, advert units, physics step, input axes and buttons.
//
//   {"format": 1, "application_id": "com.example.game",
//    "build_list": ["MainMenu", "Level1"], "tags": ["Untagged", "Player", "Usable"],
//    "layers": {"0": "Default", "8": "Player"},
//    "navigation_areas": [{"index": 0, "name": "Walkable", "cost": 1}],
//    "quality_levels": [{"name": "Low", "fixed_dpi_scaling": true}], "default_quality_level": 0,
//    "advert_units": {"banner": "...", "interstitial": "...", "rewarded": "..."},
//    "physics_step": 0.02, "queries_hit_triggers": false,
//    "input": {"axes": [...], "buttons": [...]}}
#include <string>

#include "engine/core/project_settings.h"
#include "engine/scene/load_error.h"

namespace engine {

// Reads the settings; every problem goes to `errors` (file "project.json"). Scene names of
// the build list must name files content/scenes/<Name>.json and may not contain "@".
bool load_project_settings(const std::string& content_dir, ProjectSettings& out, LoadErrors& errors);
bool parse_project_settings(std::string_view text, const std::string& content_dir, ProjectSettings& out,
                            LoadErrors& errors);

}  // namespace engine
