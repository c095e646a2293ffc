#pragma once
// Whether the device can reach the internet, as the application reports it. A world without
// the application service counts as offline.
namespace engine {
class World;
}

namespace game {

bool network_reachable(const engine::World& world);

}  // namespace game
