/*
 * Adds the LipSync component to the type registry; a static flag makes repeat calls do nothing.
 */
#include "platform/lipsync/register_lipsync_types.h"

#include "engine/core/type_registry.h"
#include "platform/lipsync/lip_sync.h"

namespace platform {

void register_lipsync_types() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeRegistry::instance().add<LipSync>();
}

}  // namespace platform
