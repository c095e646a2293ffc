#pragma once

namespace game {
// The weapon wheel and the weapon buttons of the touch screen.
void register_weapon_wheel_types();
}  // namespace game
