/*
 * Walks from the object up through its parents and stops at the first disabled canvas; with no
 * canvas on the way the answer is true.
 */
#include "engine/ui/canvas.h"

#include "engine/core/scene_object.h"

namespace engine {

bool under_enabled_canvases(const SceneObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (const Canvas* c : t->object().get_components<Canvas>()) {
      if (!c->enabled()) return false;
    }
  }
  return true;
}

}  // namespace engine
