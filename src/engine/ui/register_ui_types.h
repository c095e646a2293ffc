#pragma once

namespace engine {
// Registers the user-interface component types and the "sprite" asset kind. Safe to call
// repeatedly.
void register_ui_types();
}  // namespace engine
