#pragma once

namespace engine {
// Fills the type registry with the engine's own component types. Safe to call repeatedly.
void register_engine_types();
}  // namespace engine
