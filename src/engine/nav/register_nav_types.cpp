/*
 * Adds the three navigation component types to the shared type registry; a static flag, set before
 * the adds, stops repeats.
 */
#include "engine/nav/register_nav_types.h"

#include "engine/core/type_registry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_area_volume.h"
#include "engine/nav/nav_link.h"

namespace engine {

void register_nav_types() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry& r = TypeRegistry::instance();
  r.add<NavAgent>();
  r.add<NavLink>();
  r.add<NavAreaVolume>();
}

}  // namespace engine
