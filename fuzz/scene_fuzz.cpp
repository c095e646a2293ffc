// Scenes and templates: any bytes as a scene file, read into a world with the project's
// settings and a content folder (templates and assets to refer to). Loading is all or
// nothing, so a refused file must leave no object behind, and every problem must say where.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/project_settings.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/project_loader.h"
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_support.h"
#include "game/game_setup.h"

namespace {

const std::string kLabel = "scenes/Fuzz.json";

const engine::ProjectSettings& settings() {
  static const engine::ProjectSettings s = [] {
    engine::ProjectSettings out;
    engine::LoadErrors errors;
    const bool ok = engine::load_project_settings(fuzz::content_folder(), out, errors);
    FUZZ_CHECK(ok, errors.empty() ? "" : errors.front().text());
    return out;
  }();
  return s;
}

size_t scene_objects(const engine::World& world) {
  size_t n = 0;
  for (const engine::SceneObject* o : world.objects()) n += o->hidden() ? 0 : 1;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  game::register_game_types();
  settings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  engine::World world;
  world.add_service(std::make_unique<engine::ProjectSettings>(settings()));
  world.add_service(std::make_unique<engine::Assets>(fuzz::content_folder()));
  engine::LoadedObjects loaded = engine::load_scene_text(world, text, kLabel);
  if (loaded.ok()) {
    FUZZ_CHECK(scene_objects(world) == loaded.objects.size(), "every object made is handed back");
    world.discard_unstarted(loaded.objects);  // as `game validate` does
  } else {
    FUZZ_CHECK(loaded.objects.empty(), "a refused scene hands back no objects");
    FUZZ_CHECK(scene_objects(world) == 0, "a refused scene leaves no object behind");
    std::vector<std::string> own;
    for (const engine::LoadError& e : loaded.errors) {
      FUZZ_CHECK(!e.file.empty() && !e.message.empty(), e.text());
      if (e.file == kLabel) own.push_back(e.pointer);
    }
    const std::string problem = fuzz::pointer_problem(text, own);
    FUZZ_CHECK(problem.empty(), problem);
  }
  FUZZ_CHECK(scene_objects(world) == 0, "the world is empty again");
  return 0;
}
