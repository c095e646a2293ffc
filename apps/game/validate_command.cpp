// `game validate`: the loader's checks over scenes and templates, one line per problem as
// file:json-pointer: message.
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>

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

namespace {

struct Target {
  std::string path, label;  // a template's label is its name, and it has no path
  bool is_template;
};

Target scene_named(const std::string& content_dir, const std::string& name) {
  return {(fs::path(content_dir) / "scenes" / (name + ".json")).string(), "scenes/" + name + ".json", false};
}

// `path` relative to `base`, when it lies inside `base`.
std::optional<fs::path> inside(const fs::path& path, const fs::path& base) {
  const fs::path rel = path.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return rel;
}

// A target with no folder and no ".json" is a scene name (scenes/NAME.json); anything else is a
// file, looked for as given (from the current folder) and then inside the content folder.
std::optional<Target> resolve_target(const std::string& content_dir, const std::string& target,
                                     engine::LoadErrors& errors) {
  const fs::path given(target);
  if (target.find('/') == std::string::npos && given.extension() != ".json") return scene_named(content_dir, target);
  std::error_code ec;
  const fs::path content = fs::weakly_canonical(content_dir, ec);
  fs::path file = given;
  if (!fs::is_regular_file(file, ec)) {
    const bool stays_inside = given.is_relative() && inside((content / given).lexically_normal(), content);
    if (!stays_inside || !fs::is_regular_file(content / given, ec)) {
      errors.push_back({target, "",
                        fmt::format("no such file, neither from the current folder nor inside the content folder {}",
                                    content_dir)});
      return std::nullopt;
    }
    file = content / given;
  }
  file = fs::weakly_canonical(file, ec);
  const std::optional<fs::path> in_content = inside(file, content);
  if (file.parent_path() == content / "templates") return Target{"", file.stem().string(), true};
  if (file.parent_path().filename() == "templates") {
    // Templates are found by name in the content folder; this one would be shadowed by its namesake there.
    errors.push_back({target, "",
                      fmt::format("a template is checked by name from {}/templates; this file is outside it (name "
                                  "its own content folder with --content)",
                                  content_dir)});
    return std::nullopt;
  }
  return Target{file.string(), in_content ? in_content->generic_string() : target, false};
}

}  // namespace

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

  std::vector<Target> list;
  if (targets.empty()) {
    for (int i = 0; i < scenes.scene_count(); ++i) list.push_back(scene_named(content_dir, *scenes.scene_name(i)));
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(content_dir) / "templates", ec)) {
      if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    for (const auto& n : names) list.push_back({"", n, true});
  } else {
    for (const std::string& t : targets) {
      if (auto target = resolve_target(content_dir, t, errors)) list.push_back(*target);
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
