/*
 * Wraps one engine world that a test steps by hand at a fixed frame time. The constructor
 * registers the game's types before anything is loaded. Loading makes sure project settings exist,
 * builds the objects from JSON and runs their creation hooks; by_id then finds them by file id.
 */
#include "support/test_world.h"

#include "engine/core/assets.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/scene_loader.h"
#include "game/game_setup.h"

namespace testing_support {

TestWorld::TestWorld(float frame_time) : frame_time_(frame_time), world_(std::make_unique<engine::World>()) {
  game::register_game_types();
}

TestWorld::~TestWorld() = default;

void TestWorld::run_until(double seconds, int max_frames) {
  // The 1e-9 absorbs rounding in summed frame times: at 0.9999999999 of a wanted 1.0 the loop
  // stops instead of running one more frame.
  for (int i = 0; i < max_frames && world_->time().time + 1e-9 < seconds; ++i) frame();
}

engine::SceneObject& TestWorld::make(std::string name, engine::SceneObject* parent) {
  return world_->create_object(std::move(name), parent ? &parent->transform() : nullptr);
}

}  // namespace testing_support

namespace testing_support {

engine::ProjectSettings& TestWorld::settings() {
  // Settings already in the world are returned unchanged, so a test may edit them before load.
  if (auto* s = world_->find_service<engine::ProjectSettings>()) return *s;
  auto s = std::make_unique<engine::ProjectSettings>();
  s->build_list = {"Test"};
  s->layers[0] = "Default";
  s->layers[8] = "Player";
  s->layers[12] = "NPC";
  s->layers[14] = "Triggers";
  return world_->add_service(std::move(s));
}

void TestWorld::set_content_dir(const std::string& dir) {
  world_->add_service(std::make_unique<engine::Assets>(dir));
}

engine::LoadErrors TestWorld::load(std::string_view json, const std::string& label) {
  settings();
  engine::LoadedObjects loaded = engine::load_scene_text(*world_, json, label);
  // After a load error no creation hook runs; the caller just gets the errors.
  if (loaded.ok()) world_->run_creation(loaded.objects);
  return loaded.errors;
}

engine::SceneObject* TestWorld::by_id(std::string_view id) const {
  for (engine::SceneObject* o : world_->objects()) {
    if (o->file_id() == id && !o->destroy_pending()) return o;
  }
  return nullptr;
}

}  // namespace testing_support
