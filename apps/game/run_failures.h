#pragma once
// What failed while a run went on: each kind logged its error when it happened, and the run
// still ends with exit 1, so that a script driving the game sees that something was lost.
#include <string>

namespace engine {
class World;
}

namespace app {

struct RunFailures {
  int scene_loads = 0;        // scenes asked for that did not load
  int saves = 0;              // saved games not written
  int preference_writes = 0;  // preference changes, backups or kept-aside copies not written
  int log_lines = 0;          // lines the log file did not take

  // Read from the world's services and the log, before the world goes.
  static RunFailures of(engine::World& world);
  int total() const { return scene_loads + saves + preference_writes + log_lines; }
  // "1 scene load, 2 saves, 3 log lines"; "" when nothing failed.
  std::string text() const;
};

}  // namespace app
