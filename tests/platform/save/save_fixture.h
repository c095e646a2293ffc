/*
 * Builds a playable world on disk and in memory for each test, so that saves go through real files
 * and real scene loads. The constructor writes the scenes, installs the engine and then the
 * platform, and hands the save system hooks that copy the player's state out of the world and back
 * into it. A slot's number is its scene's build index: Menu 0, Level1 1, Level2 2. Tests enter a
 * level, change the player through stats(), save, and read the slot back; a load asked of the save
 * system takes effect in frame().
 */
#pragma once
// A world over a tiny content folder (a menu and two levels, each with a player and spawn
// points), the engine installed with a temporary data folder, the platform services on top,
// and save hooks over a test player component.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/io/temp_folder.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/scene_manager.h"
#include "platform/platform_setup.h"
#include "platform/save/save_file.h"
#include "platform/save/save_games.h"

namespace platform::testing {

// Stands in for the game's player: the state the hooks save and restore.
class SaveTestPlayer : public engine::Component {
  GAME_COMPONENT(SaveTestPlayer)

 public:
  // Only hit_points is described to the registry; the other members travel through the hooks
  // alone.
  static void describe(engine::TypeInfo<SaveTestPlayer>& t) { t.field("hit_points", &SaveTestPlayer::hit_points); }
  float hit_points = 100;
  std::vector<int32_t> weapons_owned;
  std::vector<WeaponAmmo> ammunition;
  int32_t current_weapon = 0;
};

// Both hooks look the player up on every call and keep no pointer, because a scene load replaces
// the object.
inline SaveHooks test_player_hooks() {
  SaveHooks hooks;
  hooks.capture_player = [](engine::World& world) -> std::optional<PlayerSaveState> {
    auto* p = world.find_component<SaveTestPlayer>();
    // A scene without a player, such as Menu, gives a save with no player state.
    if (!p) return std::nullopt;
    // The values are matched by position, so their order must be that of the members of
    // PlayerSaveState.
    return PlayerSaveState{p->transform().position(), p->transform().rotation(), p->hit_points, p->weapons_owned,
                           p->ammunition, p->current_weapon};
  };
  hooks.restore_player = [](engine::World& world, const PlayerSaveState& s) {
    auto* p = world.find_component<SaveTestPlayer>();
    // A fatal assertion returns from the function it stands in, which works here because the
    // lambda returns void.
    ASSERT_TRUE(p);
    p->transform().set_position(s.position);
    p->transform().set_rotation(s.rotation);
    p->hit_points = s.hit_points;
    p->weapons_owned = s.weapons_owned;
    p->ammunition = s.ammunition;
    p->current_weapon = s.current_weapon;
  };
  return hooks;
}

class SaveFixture {
 public:
  SaveFixture() {
    // A static local runs once per process, however many fixtures the tests build, and before any
    // scene names the type.
    static const bool registered = [] {
      engine::TypeRegistry::instance().add<SaveTestPlayer>();
      return true;
    }();
    (void)registered;
    namespace fs = std::filesystem;
    const fs::path content = tmp / "content";
    fs::create_directories(content / "scenes");
    using engine::testing::write_text;
    // The order of this list sets the slot numbers.
    write_text(content / "project.json", R"({"format": 1, "build_list": ["Menu", "Level1", "Level2"]})");
    write_text(content / "scenes/Menu.json", R"({"format": 1, "objects": [{"id": "m", "name": "MenuRoot"}]})");
    // The player starts at (0, 1, 0), away from both spawn points, so a test can tell which one
    // placed it. WrongSlot names slot 2 although this scene owns slot 1.
    write_text(content / "scenes/Level1.json", R"({"format": 1, "objects": [
      {"id": "player", "name": "Player", "tag": "Player", "position": [0, 1, 0],
       "components": [{"type": "SaveTestPlayer"}]},
      {"id": "spawn", "name": "FPS Player", "position": [5, 0, 2], "rotation": [0, 90, 0]},
      {"id": "cp", "name": "Checkpoint", "position": [1, 2, 3],
       "components": [{"type": "SavePoint", "spawn_name": "Checkpoint"}]},
      {"id": "wrong", "name": "WrongSlot", "components": [{"type": "SavePoint", "slot": 2}]}]})");
    write_text(content / "scenes/Level2.json", R"({"format": 1, "objects": [
      {"id": "player", "name": "Player", "tag": "Player", "position": [0, 1, 0],
       "components": [{"type": "SaveTestPlayer"}]},
      {"id": "start", "name": "Start", "position": [-4, 0, 8], "rotation": [0, 180, 0]}]})");
    engine::EngineOptions options;
    options.content_dir = content.string();
    options.data_dir = (tmp / "data").string();
    engine::LoadErrors errors;
    // The engine goes first, since install_platform fails without its services. These are EXPECTs
    // because a constructor cannot hold an ASSERT.
    EXPECT_TRUE(engine::install_engine(world, options, errors));
    EXPECT_TRUE(install_platform(world, PlatformOptions{}));
    saves = &world.service<SaveGameSystem>();
    scenes = &world.service<engine::SceneManager>();
    saves->set_hooks(test_player_hooks());
  }

  void frame() { world.step(1.0f / 60.0f); }
  // The reference holds only until the next scene load; call again after one.
  engine::SceneObject& player() {
    auto* p = world.find_component<SaveTestPlayer>();
    EXPECT_TRUE(p);
    return p->object();
  }
  SaveTestPlayer& stats() { return *player().get_component<SaveTestPlayer>(); }
  // Enters `scene`, gives the player `hit_points` and saves into the scene's slot.
  void save_in(const std::string& scene, float hit_points, const std::string& spawn = "") {
    // Entering the scene anew gives a fresh player, so nothing carries over from an earlier call.
    ASSERT_TRUE(scenes->load_now(scene));
    stats().hit_points = hit_points;
    ASSERT_TRUE(saves->save_game(scenes->active_build_index(), spawn));
  }
  // -1 means no readable save or one without player state.
  float saved_hit_points(int slot) {
    auto game = saves->read_saved_game(slot);
    return game && game->player ? game->player->hit_points : -1.0f;
  }

  // Members are destroyed in reverse order, so the world goes before the folder and the log
  // capture it was built with. The two pointers at the end are owned by the world.
  engine::LogCapture log;
  engine::testing::TempFolder tmp;
  engine::World world;
  SaveGameSystem* saves = nullptr;
  engine::SceneManager* scenes = nullptr;
};

}  // namespace platform::testing
