/*
 * Resolves a collider's surface by climbing its transform chain on every call; no result is kept
 * here, so a changed parent affects the next lookup.
 */
#include "engine/physics/surface.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace engine {

const Surface* Surface::find(const Collider& collider) {
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    if (const Surface* s = t->object().get_component<Surface>()) return s;
  }
  return nullptr;
}

std::string Surface::of(const Collider& collider) {
  const Surface* s = find(collider);
  return s ? s->material : std::string();
}

}  // namespace engine
