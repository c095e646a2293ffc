#pragma once

namespace engine {
// Registers the Animator component type and the asset kind "animator". Safe to call repeatedly.
void register_anim_types();
}  // namespace engine
