#pragma once
// A small world harness for tests: fixed frame time, log capture, object builders,
// and runs for N frames or until a game time.
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/core/world.h"
#include "engine/scene/load_error.h"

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

  // Project settings for tests: the tags Untagged, Player, Usable; layers Default (0),
  // Player (8), NPC (12) and Triggers (14); added on first use.
  engine::ProjectSettings& settings();
  // The content folder assets and templates are read from (default: none).
  void set_content_dir(const std::string& dir);

  // Loads a scene from JSON text and runs its creation hooks. Returns the problems (empty
  // on success).
  engine::LoadErrors load(std::string_view json, const std::string& label = "test.json");
  // The object a scene file gave this id, or null.
  engine::SceneObject* by_id(std::string_view id) const;

  engine::LogCapture log;

 private:
  float frame_time_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
