/*
 * Adds Transform to the shared type registry on the first call; later calls return at once.
 */
#include "engine/core/register_core_types.h"

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {

void register_engine_types() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry& r = TypeRegistry::instance();
  r.add<Transform>();
}

}  // namespace engine
