/*
 * Gathers the failure counts kept by the world's services and the log into one record, and words
 * them for the summary line of a run.
 */
#include "apps/game/run_failures.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/preferences.h"
#include "engine/scene/scene_manager.h"
#include "platform/save/save_games.h"

namespace app {

// A service the world does not have leaves its count at 0. The lost log lines come from the log
// itself, not from the world.
RunFailures RunFailures::of(engine::World& world) {
  RunFailures f;
  if (const auto* scenes = world.find_service<engine::SceneManager>()) f.scene_loads = scenes->failed_loads();
  if (const auto* saves = world.find_service<platform::SaveGameSystem>()) f.saves = saves->failed_saves();
  if (const auto* prefs = world.find_service<engine::Preferences>()) f.preference_writes = prefs->failed_writes();
  f.log_lines = engine::log_file_lines_lost();
  return f;
}

std::string RunFailures::text() const {
  std::string out;
  // Zero counts are skipped and the separator goes in only after earlier text, so counts 1, 0, 2,
  // 0 give "1 scene load, 2 preference writes".
  const auto add = [&out](int n, const char* one, const char* many) {
    if (n == 0) return;
    if (!out.empty()) out += ", ";
    out += fmt::format("{} {}", n, n == 1 ? one : many);
  };
  add(scene_loads, "scene load", "scene loads");
  add(saves, "save", "saves");
  add(preference_writes, "preference write", "preference writes");
  add(log_lines, "log line", "log lines");
  return out;
}

}  // namespace app
