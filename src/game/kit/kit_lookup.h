#pragma once
// Look-ups the kit's pieces share: components that may sit on inactive objects (the fade
// overlay is hidden while the game-over panel shows), and the nearest thing a ray from the
// player's view meets that is not part of the player's own rig.
#include <optional>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace game {

// The first component of type T on a live, visible object in creation order, active or not.
template <typename T>
T* find_component_including_inactive(engine::World& world) {
  for (engine::SceneObject* o : world.objects()) {
    if (o->hidden() || o->destroy_pending()) continue;
    if (T* t = o->get_component<T>()) return t;
  }
  return nullptr;
}

// The nearest hit of a ray whose object lies outside every transform in `skip` (null entries
// are ignored). Rays cast from the player's eye may start outside its capsule while leaning,
// so the player's own colliders are left out by hierarchy rather than by start point.
std::optional<engine::RaycastHit> nearest_hit_outside(engine::Physics& physics, const engine::Vec3& origin,
                                                      const engine::Vec3& direction, float distance, uint32_t mask,
                                                      const std::vector<const engine::Transform*>& skip);

}  // namespace game
