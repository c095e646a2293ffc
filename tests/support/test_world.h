#pragma once
// A small world harness for tests: fixed frame time, log capture, object builders,
// and runs for N frames or until a game time.
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace testing_support {

class TestWorld {
 public:
  explicit TestWorld(float frame_time = 1.0f / 60.0f);
  ~TestWorld();

  engine::World& world() { return *world_; }
  engine::World* operator->() { return world_.get(); }
  float frame_time() const { return frame_time_; }

  void frame() { world_->step(frame_time_); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs frames until the game time is at least `seconds` (or `max_frames` ran).
  void run_until(double seconds, int max_frames = 1000000);
  void run_for(double seconds) { run_until(world_->time().time + seconds); }

  engine::SceneObject& make(std::string name = "object", engine::SceneObject* parent = nullptr);

  engine::LogCapture log;

 private:
  float frame_time_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
