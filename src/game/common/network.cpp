/*
 * Answers whether the application reports a network connection; a world without an Application
 * service counts as unreachable.
 */
#include "game/common/network.h"

#include "engine/app/application.h"
#include "engine/core/world.h"

namespace game {

bool network_reachable(const engine::World& world) {
  const auto* app = world.find_service<engine::Application>();
  return app && app->internet_reachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace game
