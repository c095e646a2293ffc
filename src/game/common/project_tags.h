#pragma once
// The tags the game's own components look for ("Player" for portals, triggers and saves,
// "Usable" for the use action). The engine reads any list of tags; a project without these
// would load, and then nothing could be used or walked through, so the game refuses it at
// start-up with the same message the project file's other problems get.
#include "engine/core/project_settings.h"
#include "engine/scene/load_error.h"

namespace game {

// Adds one problem (project.json, /tags) for each tag the game needs that `settings` lack.
// True when none is missing.
bool check_project_tags(const engine::ProjectSettings& settings, engine::LoadErrors& errors);

}  // namespace game
