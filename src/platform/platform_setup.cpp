/*
 * Registers the platform component types and attaches the platform services to a world. Types go
 * into the one process-wide registry, while services belong to each world, so a second world
 * repeats only the service part. The engine's data folder and scene manager must already be in the
 * world.
 */
#include "platform/platform_setup.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/io/data_folder.h"
#include "engine/scene/scene_manager.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_screen.h"
#include "platform/effects/outline.h"
#include "platform/lipsync/lip_sync.h"
#include "platform/save/save_games.h"
#include "platform/save/save_point.h"
#include "platform/touch/touch_controls.h"
#include "platform/touch/touch_parts.h"

namespace platform {

void register_platform_types() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeRegistry& r = engine::TypeRegistry::instance();
  r.add<SavePoint>();
  r.add<TouchControlsPanel>();
  r.add<TouchKey>();
  r.add<TouchButton>();
  r.add<TouchStick>();
  r.add<TouchLook>();
  r.add<TouchLayout>();
  r.add<Outline>();
  r.add<LipSync>();
}

bool install_platform(engine::World& world, const PlatformOptions& options) {
  register_platform_types();
  // This runs after type registration, so a refused world still leaves the component types
  // registered.
  if (!world.find_service<engine::DataFolder>() || !world.find_service<engine::SceneManager>()) {
    engine::log_error("The platform services need the engine's data folder and scene manager; install the engine first");
    return false;
  }
  // A network already in the world stays, with its own settings; options.ads is then unused.
  if (!world.find_service<AdNetwork>()) world.add_service(std::make_unique<AdNetwork>(world, options.ads));
  if (!world.find_service<SaveGameSystem>()) world.add_service(std::make_unique<SaveGameSystem>(world));
  TouchControls::install(world);
  show_adverts_in_viewer(world);
  return true;
}

}  // namespace platform
