#pragma once
// A whole game over a tiny content folder: the engine installed with a temporary data folder,
// the platform and the game on top (adverts simulator, save games), scenes written by the
// test, and the frame loop at 60 frames per second. The network counts as reachable unless a
// test says otherwise, so no run depends on the machine's own network.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/io/preferences.h"
#include "engine/io/temp_folder.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/scene_manager.h"
#include "game/game_setup.h"
#include "platform/ads/ad_network.h"
#include "platform/save/save_games.h"

namespace game::testing {

using Scenes = std::map<std::string, std::string>;  // name -> scene JSON

class GameScene {
 public:
  // `build_list` names the scenes in build order; each must be in `scenes`.
  GameScene(const std::vector<std::string>& build_list, const Scenes& scenes, platform::AdSettings ads = {}) {
    namespace fs = std::filesystem;
    const fs::path content = tmp / "content";
    fs::create_directories(content / "scenes");
    std::string list;
    for (const std::string& name : build_list) list += (list.empty() ? "\"" : ", \"") + name + "\"";
    engine::testing::write_text(content / "project.json",
                                R"({"format": 1, "application_id": "com.nightwatch.horror", "build_list": [)" + list +
                                    R"(], "layers": {"0": "Default", "8": "Player", "14": "Triggers"}})");
    for (const auto& [name, json] : scenes) engine::testing::write_text(content / "scenes" / (name + ".json"), json);
    install(content, ads);
  }
  // The whole game over a content folder that already exists (the demo's own, for instance);
  // only the data folder is the test's.
  explicit GameScene(const std::filesystem::path& content, platform::AdSettings ads = {}) { install(content, ads); }

  void start(const std::string& scene) { ASSERT_TRUE(scenes().load_now(scene)); }
  void frame() { world.step(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void run_until(double seconds) {
    while (world.time().time + 1e-9 < seconds) frame();
  }
  void run_for(double seconds) { run_until(world.time().time + seconds); }
  double now() const { return world.time().time; }

  // Plays an input script (clicks by object path, keys) from now on.
  void play_script(const std::string& json) {
    std::vector<std::string> errors;
    auto script = engine::InputScript::parse(json, "test-input.json", errors);
    ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);
    world.service<engine::Input>().set_source(std::make_unique<engine::InputScriptPlayer>(std::move(*script)));
  }

  engine::SceneManager& scenes() { return world.service<engine::SceneManager>(); }
  engine::Preferences& prefs() { return world.service<engine::Preferences>(); }
  engine::Application& app() { return world.service<engine::Application>(); }
  platform::AdNetwork& net() { return world.service<platform::AdNetwork>(); }
  platform::SaveGameSystem& saves() { return world.service<platform::SaveGameSystem>(); }
  const std::string& scene() { return scenes().active_scene_name(); }

  // The live object of that name, active or not (active ones first).
  engine::SceneObject& object(const std::string& name) {
    engine::SceneObject* o = world.find(name);
    for (engine::SceneObject* candidate : world.objects()) {
      if (!o && candidate->name() == name && !candidate->destroy_pending()) o = candidate;
    }
    EXPECT_TRUE(o) << "no object '" << name << "'";
    if (!o) throw std::runtime_error("missing object " + name);
    return *o;
  }
  template <typename T>
  T& component(const std::string& name) {
    T* c = object(name).get_component<T>();
    EXPECT_TRUE(c) << "'" << name << "' has no " << T::kTypeName;
    if (!c) throw std::runtime_error("missing component on " + name);
    return *c;
  }

  // Log lines in order, as "I: text" / "W: text" / "E: text", for lines containing `part`.
  std::vector<std::string> lines_with(std::string_view part) const {
    std::vector<std::string> out;
    for (const engine::LogLine& l : log.lines()) {
      if (l.text.find(part) == std::string::npos) continue;
      const char* level = l.level == engine::LogLevel::Error ? "E: " : l.level == engine::LogLevel::Warning ? "W: " : "I: ";
      out.push_back(level + l.text);
    }
    return out;
  }
  // Runs frames until the log holds one more line equal to `text` than now, for at most
  // `max_seconds`; returns the game time of the frame that wrote it, or -1.
  double run_until_line(const std::string& text, double max_seconds = 30) {
    const int before = log.count(text);
    const double end = now() + max_seconds;
    while (now() < end) {
      frame();
      if (log.count(text) > before) return now();
    }
    return -1;
  }
  // Runs frames until a scene load completes; returns its game time, or -1.
  double run_until_load(double max_seconds = 30) {
    const uint64_t before = scenes().load_generation();
    const double end = now() + max_seconds;
    while (now() < end) {
      frame();
      if (scenes().load_generation() != before) return now();
    }
    return -1;
  }

  static constexpr float kFrame = 1.0f / 60.0f;

  engine::LogCapture log;
  engine::testing::TempFolder tmp;
  engine::World world;

 private:
  void install(const std::filesystem::path& content, const platform::AdSettings& ads) {
    engine::EngineOptions options;
    options.content_dir = content.string();
    options.data_dir = (tmp / "data").string();
    engine::LoadErrors errors;
    EXPECT_TRUE(engine::install_engine(world, options, errors)) << (errors.empty() ? "" : errors[0].text());
    platform::PlatformOptions platform_options;
    platform_options.ads = ads;
    EXPECT_TRUE(game::install_game(world, platform_options));
    app().force_reachability(engine::NetworkReachability::ReachableViaLocalArea);
  }
};

}  // namespace game::testing
