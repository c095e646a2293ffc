#pragma once

namespace game {
// The death-and-revive flow.
void register_revive_types();
}  // namespace game
