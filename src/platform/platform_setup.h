#pragma once
// The platform layer's part of putting a world together: its component types and services.
#include "platform/ads/ad_settings.h"

namespace engine {
class World;
}

namespace platform {

struct PlatformOptions {
  AdSettings ads;  // --ads
};

// Registers SavePoint, the touch controls' parts, Outline and LipSync (once per process).
void register_platform_types();

// Adds the advertising network, the save-game system and the touch-controls kit. The engine
// must be installed first (the save-game system uses its data folder and scene manager);
// without those it logs an error and returns false, adding nothing.
bool install_platform(engine::World& world, const PlatformOptions& options);

}  // namespace platform
