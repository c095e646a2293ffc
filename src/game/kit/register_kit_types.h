#pragma once

namespace game {
// The shooter kit's component types.
void register_kit_types();
}  // namespace game
