#pragma once
// A small test level for the kit, built in code: a floor, the player (capsule, walker, kit
// player) standing at the origin facing +z, the main camera with the camera control and the
// look, a weapon holder under the camera, and a full-screen fade on a canvas. Input comes
// from a TestInputSource unless a test installs an input script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/project_settings.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/user_interface.h"
#include "game/kit/camera_control.h"
#include "game/kit/kit_player.h"
#include "game/kit/level_load_fade.h"
#include "game/kit/mouse_look.h"
#include "game/kit/player_walker.h"
#include "game/kit/weapon_manager.h"
#include "support/test_world.h"

namespace kit_test {

using namespace engine;

constexpr int kPlayerLayer = 8;

// A content folder with one scene, "Test" (build index 0), holding an object "Marker".
struct TempContent {
  std::filesystem::path dir;
  TempContent() {
    dir = std::filesystem::path(::testing::TempDir()) /
          ("kit-content-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Test.json") << R"({"format": 1, "objects": [{"id": "m", "name": "Marker"}]})";
  }
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

struct LevelOptions {
  float frame_time = 1.0f / 60.0f;
  // When set, the scene "Test" is loaded from here first and the level is built into it, so
  // that a reload of the active scene has something to load.
  std::string content_dir;
};

struct KitLevel {
  testing_support::TestWorld tw;
  TestInputSource* input = nullptr;
  Physics* physics = nullptr;
  SceneObject* player = nullptr;
  CharacterMover* mover = nullptr;
  game::PlayerWalker* walker = nullptr;
  game::KitPlayer* kit = nullptr;
  SceneObject* camera = nullptr;
  game::CameraControl* control = nullptr;
  game::MouseLook* look = nullptr;
  SceneObject* weapons = nullptr;
  game::WeaponManager* manager = nullptr;
  SceneObject* fade_object = nullptr;
  Image* fade_image = nullptr;
  game::LevelLoadFade* fade = nullptr;
  SceneManager* scenes = nullptr;

  explicit KitLevel(const LevelOptions& options = {}) : tw(options.frame_time) {
    tw.settings();
    if (!options.content_dir.empty()) {
      tw.set_content_dir(options.content_dir);
      scenes = &tw->add_service(std::make_unique<SceneManager>(tw.world()));
      EXPECT_TRUE(scenes->load_now("Test"));
    }
    physics = &Physics::install(tw.world());
    input = &Input::install(tw.world()).set_source(std::make_unique<TestInputSource>());
    UserInterface::install(tw.world());
    tw->add_service(std::make_unique<Audio>());
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});

    // The object stands at the capsule's centre: feet on the floor at y = 0.
    player = &tw.make("Player");
    player->set_tag("Player");
    player->set_layer(kPlayerLayer);
    player->transform().set_position({0, 1.0f + 0.03f, 0});
    mover = &player->add_component<CharacterMover>();
    mover->set_radius(0.4f);
    mover->set_height(2.0f);
    walker = &player->add_component<game::PlayerWalker>();
    kit = &player->add_component<game::KitPlayer>();

    camera = &tw.make("Main Camera");
    camera->add_component<Camera>().main = true;
    control = &camera->add_component<game::CameraControl>();
    look = &camera->add_component<game::MouseLook>();
    look->smoothSpeed = 0;
    weapons = &tw.make("Weapons", camera);
    manager = &weapons->add_component<game::WeaponManager>();
    manager->switchTime = 0.2f;
    control->playerObj = player;
    control->weaponObj = weapons;

    SceneObject& canvas = tw.make("Canvas");
    canvas.add_component<Canvas>();
    fade_object = &tw.make("Fade", &canvas);
    fade_image = &fade_object->add_component<Image>();
    fade = &fade_object->add_component<game::LevelLoadFade>();
    fade->fadeInOnStart = false;
  }

  BoxCollider& box(const std::string& name, const Vec3& centre, const Vec3& size, int layer = 0) {
    SceneObject& o = tw.make(name);
    o.set_layer(layer);
    o.transform().set_position(centre);
    auto& c = o.add_component<BoxCollider>();
    c.set_size(size);
    return c;
  }
  BoxCollider& trigger(const std::string& name, const Vec3& centre, const Vec3& size) {
    BoxCollider& c = box(name, centre, size);
    c.set_trigger(true);
    return c;
  }

  // A weapon object under the holder, numbered by its place in the order.
  game::Weapon& add_weapon(bool owned, int32_t ammo) {
    const int32_t number = int32_t(manager->weaponOrder.size());
    SceneObject& o = tw.make("Weapon" + std::to_string(number), weapons);
    auto& w = o.add_component<game::Weapon>();
    w.weaponNumber = number;
    w.haveWeapon = owned;
    w.set_rounds(ammo);
    manager->weaponOrder.emplace_back(&o);
    return w;
  }

  // Plays an input script instead of the test source.
  void play_script(const std::string& text) {
    std::vector<std::string> errors;
    auto script = InputScript::parse(text, "test-input.json", errors);
    ASSERT_TRUE(script) << (errors.empty() ? std::string("?") : errors.front());
    tw->service<Input>().set_source(std::make_unique<InputScriptPlayer>(std::move(*script)));
    input = nullptr;
  }

  Vec3 feet() const { return player->transform().position() - Vec3(0, 0.5f * mover->height(), 0); }
};

}  // namespace kit_test
