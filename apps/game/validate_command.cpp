// `game validate`: the loader's checks over scenes and templates, one line per problem as
// file:json-pointer: message.
#include <filesystem>
#include <iostream>

#include "apps/game/commands.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "game/common/project_tags.h"
#include "game/game_setup.h"

namespace app {
namespace fs = std::filesystem;

int validate_command(const std::string& content_dir, const std::vector<std::string>& targets) {
  engine::LogSinkOptions quiet;
  quiet.console = false;
  engine::configure_log(quiet);  // the problems are printed below, once each
  game::register_game_types();
  engine::World world;
  engine::LoadErrors errors;
  engine::EngineOptions eo;
  eo.content_dir = content_dir;
  if (!engine::install_engine(world, eo, errors) ||
      !game::check_project_tags(world.service<engine::ProjectSettings>(), errors)) {
    for (const auto& e : errors) std::cout << e.text() << "\n";
    return kExitBadInput;
  }
  const auto& scenes = world.service<engine::SceneManager>();

  struct Target {
    std::string path, label;
    bool is_template;
  };
  std::vector<Target> list;
  auto add_scene = [&](const std::string& name) {
    list.push_back({(fs::path(content_dir) / "scenes" / (name + ".json")).string(), "scenes/" + name + ".json", false});
  };
  if (targets.empty()) {
    for (int i = 0; i < scenes.scene_count(); ++i) add_scene(*scenes.scene_name(i));
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(content_dir) / "templates", ec)) {
      if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    for (const auto& n : names) list.push_back({"", n, true});
  } else {
    for (const std::string& t : targets) {
      std::error_code ec;
      if (fs::is_regular_file(t, ec)) {
        const fs::path p(t);
        if (p.parent_path().filename() == "templates") {
          list.push_back({"", p.stem().string(), true});
        } else {
          list.push_back({t, t, false});
        }
      } else {
        add_scene(t);
      }
    }
  }

  int checked = 0;
  for (const Target& t : list) {
    ++checked;
    if (t.is_template) {
      engine::find_template(world, t.label, errors);
      continue;
    }
    engine::LoadedObjects loaded = engine::load_scene_file(world, t.path, t.label);
    errors.insert(errors.end(), loaded.errors.begin(), loaded.errors.end());
    if (loaded.ok()) world.discard_unstarted(loaded.objects);
  }
  for (const auto& e : errors) std::cout << e.text() << "\n";
  std::cout << checked << " files checked, " << errors.size() << " problems\n";
  return errors.empty() ? kExitOk : kExitBadInput;
}

}  // namespace app
