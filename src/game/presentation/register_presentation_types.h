#pragma once

namespace game {
// Character presentation: eyes that look around and blink.
void register_presentation_types();
}  // namespace game
