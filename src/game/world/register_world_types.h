#pragma once

namespace game {
// Registers the world-interaction and story components (items, doors, quests, subtitles,
// voice lists, scares and scripted objects). Safe to call repeatedly.
void register_world_types();
}  // namespace game
