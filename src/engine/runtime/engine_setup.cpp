/*
 * Sets up a world for a run. The project settings are read first, because the clock and several
 * services take their values from them. They then pass into the world as its first service, and
 * the later steps read them through the reference that comes back. The services installed last are
 * ordered by when their work must run in the frame, so moving one of those lines changes the
 * frame.
 */
#include "engine/runtime/engine_setup.h"

#include <filesystem>

#include "engine/app/application.h"
#include "engine/app/quality.h"
#include "engine/core/assets.h"
#include "engine/core/project_settings.h"
#include "engine/anim/register_anim_types.h"
#include "engine/audio/audio.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/register_core_types.h"
#include "engine/render/register_render_types.h"
#include "engine/input/input.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/user_interface.h"
#include "engine/io/data_folder.h"
#include "engine/io/preferences.h"
#include "engine/math/scalar.h"
#include "engine/nav/navigation.h"
#include "engine/nav/register_nav_types.h"
#include "engine/physics/physics.h"
#include "engine/physics/register_physics_types.h"
#include "engine/scene/project_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/viewer/pad_menu.h"

namespace engine {

void register_engine_modules() {
  register_engine_types();
  register_ui_types();
  register_nav_types();
  register_physics_types();
  register_audio_types();
  register_anim_types();
  register_render_types();
}

// GAME_SOURCE_DIR is fixed when the program is built, so a moved binary still names the checkout
// it was built from.
std::string default_content_dir() { return (std::filesystem::path(GAME_SOURCE_DIR) / "content").string(); }

bool install_engine(World& world, const EngineOptions& options, LoadErrors& errors) {
  register_engine_modules();
  check_float_environment();
  auto settings = std::make_unique<ProjectSettings>();
  // The settings are still held locally here, so a failed load returns before the world owns a
  // service.
  if (!load_project_settings(options.content_dir, *settings, errors)) return false;
  // The step and the seed are set before the services below are made, so one that reads them while
  // being installed gets this run's values.
  world.time().fixed_delta = settings->physics_step;
  world.random().seed(options.seed);

  // The move empties `settings`; from here on only `s` may be used.
  ProjectSettings& s = world.add_service(std::move(settings));
  world.add_service(std::make_unique<Assets>(options.content_dir));
  auto& folder = world.add_service(std::make_unique<DataFolder>(s.application_id));
  // The override must come before Preferences is handed the folder.
  if (!options.data_dir.empty()) folder.set_data_dir(options.data_dir);
  world.add_service(std::make_unique<Preferences>(folder));
  ApplicationOptions app;
  app.offline = options.offline;
  app.open_links = options.open_links;
  app.device_memory_mb = options.device_memory_mb;
  world.add_service(std::make_unique<Application>(s.application_id, app));
  std::vector<QualityLevel> levels;
  for (const QualityLevelSetting& q : s.quality_levels) levels.push_back({q.name, q.fixed_dpi_scaling, q.render});
  // The option is tested for presence, not value, so a requested level 0 still overrides the
  // project's default.
  world.add_service(std::make_unique<QualitySettings>(levels, options.quality_level.value_or(s.default_quality_level), s.target_dpi));
  // Frame-phase services, in the order their work must run.
  Input::install(world);
  NavBakeSettings bake;
  bake.cell_size = s.nav_cell_size;
  bake.tile_size = s.nav_tile_size;
  bake.log_timing = false;  // a headless run's log must be the same from run to run
  world.add_service(std::make_unique<Navigation>(world, bake));  // agents move before triggers are found
  Physics::install(world);
  UserInterface::install(world);
  PadMenu::install(world);  // after Input: it reads the frame's pad
  world.add_service(std::make_unique<Audio>());  // headless: no device until the viewer opens one
  world.add_service(std::make_unique<SceneManager>(world));
  return true;
}

}  // namespace engine
