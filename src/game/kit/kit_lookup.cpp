/*
 * Finds the closest ray hit that is not the caller's own, by sorting all hits and returning the
 * first outside every transform in skip.
 */
#include "game/kit/kit_lookup.h"

#include <algorithm>

namespace game {

std::optional<engine::RaycastHit> nearest_hit_outside(engine::Physics& physics, const engine::Vec3& origin,
                                                      const engine::Vec3& direction, float distance, uint32_t mask,
                                                      const std::vector<const engine::Transform*>& skip) {
  // A shot or a use wants the nearest hit that is not its own.
  std::vector<engine::RaycastHit> hits = physics.raycast_all(origin, direction, distance, mask);
  // Stable, so hits at equal distances keep the order the ray cast gave them.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
  for (engine::RaycastHit& h : hits) {
    const engine::Transform* t = h.transform.get();
    // Without a transform the hit's owner cannot be checked, so it is passed over.
    if (!t) continue;
    // Null entries in skip match nothing, so a caller may pass optional parts unchecked.
    const bool own = std::any_of(skip.begin(), skip.end(),
                                 [&](const engine::Transform* s) { return s && t->is_child_of(*s); });
    if (!own) return h;
  }
  return std::nullopt;
}

}  // namespace game
