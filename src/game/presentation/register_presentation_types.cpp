/*
 * Adds RandomLook to the engine's type registry once; the static flag makes every later call
 * return early.
 */
#include "game/presentation/register_presentation_types.h"

#include "engine/core/type_registry.h"
#include "game/presentation/random_look.h"

namespace game {

void register_presentation_types() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeRegistry::instance().add<RandomLook>();
}

}  // namespace game
