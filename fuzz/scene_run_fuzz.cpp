// Scenes as `game run` meets them: any bytes as scenes/Level1.json of a content folder,
// loaded into a world with every engine, platform and game service, then a few frames run.
// Whatever a scene is allowed to say must not crash a component's hooks, its frame work or
// the services that act on it (physics, navigation, audio, user interface, adverts, saves).
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/scene_manager.h"
#include "fuzz/fuzz_support.h"
#include "game/game_setup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  game::register_game_types();
  fuzz::content_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& content = fuzz::content_folder();
  fuzz::write_bytes(std::filesystem::path(content) / "scenes/Level1.json", fuzz::as_text(data, size));
  engine::World world;
  engine::EngineOptions options;
  options.content_dir = content;
  options.data_dir = (fuzz::scratch_folder() / "data").string();
  options.offline = true;
  engine::LoadErrors errors;
  FUZZ_CHECK(engine::install_engine(world, options, errors), errors.empty() ? "" : errors.front().text());
  FUZZ_CHECK(game::install_game(world), "the game's services install");
  auto& scenes = world.service<engine::SceneManager>();
  if (!scenes.load_now("Level1")) return 0;
  for (int frame = 0; frame < 4; ++frame) world.step(1.0f / 30.0f);
  return 0;
}
