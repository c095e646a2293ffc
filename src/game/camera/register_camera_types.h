#pragma once

namespace game {
// Movers, cameras, rotators and light effects.
void register_camera_types();
}  // namespace game
