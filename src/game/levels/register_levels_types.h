#pragma once

namespace game {
// Portals, the level lock and label, and the menu's buttons.
void register_levels_types();
}  // namespace game
