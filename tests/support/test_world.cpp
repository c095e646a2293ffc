#include "support/test_world.h"

#include "engine/core/register_core_types.h"

namespace testing_support {

TestWorld::TestWorld(float frame_time) : frame_time_(frame_time), world_(std::make_unique<engine::World>()) {
  engine::register_engine_types();
}

TestWorld::~TestWorld() = default;

void TestWorld::run_until(double seconds, int max_frames) {
  for (int i = 0; i < max_frames && world_->time().time + 1e-9 < seconds; ++i) frame();
}

engine::SceneObject& TestWorld::make(std::string name, engine::SceneObject* parent) {
  return world_->create_object(std::move(name), parent ? &parent->transform() : nullptr);
}

}  // namespace testing_support
