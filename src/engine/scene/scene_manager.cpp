/*
 * Switches the world from one scene to another, looking up scene names and build indices in the
 * project settings. A load request is only noted and carried out at the end of the frame, while
 * load_now does the work at once. The new scene is read in full before the old one is unloaded, so
 * a failed load leaves the running scene, its name and its index as they were.
 */
#include "engine/scene/scene_manager.h"

#include <filesystem>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/scene/scene_loader.h"

namespace engine {

int SceneManager::scene_count() const {
  const ProjectSettings* s = world_.find_service<ProjectSettings>();
  return s ? int(s->build_list.size()) : 0;
}

std::optional<std::string> SceneManager::scene_name(int build_index) const {
  const ProjectSettings* s = world_.find_service<ProjectSettings>();
  if (!s || build_index < 0 || build_index >= int(s->build_list.size())) return std::nullopt;
  return s->build_list[size_t(build_index)];
}

std::optional<int> SceneManager::build_index_of(std::string_view name) const {
  const ProjectSettings* s = world_.find_service<ProjectSettings>();
  return s ? s->build_index(name) : std::nullopt;
}

void SceneManager::load(std::string_view name, AfterLoad after) {
  if (!build_index_of(name)) {
    log_errorf("Scene '{}' cannot be loaded: it is not in the build list", name);
    ++failed_loads_;
    return;
  }
  // The end-of-frame callback is registered once per pending request. With 'A' and then 'B' in one
  // frame, only 'B' is loaded, and the callback given with 'A' is dropped.
  if (pending_) {
    log_warningf("Scene load of '{}' replaces the load of '{}' requested in this frame", name, pending_->name);
  } else {
    world_.at_end_of_frame([this] { apply_pending(); });
  }
  pending_ = Request{std::string(name), std::move(after)};
}

void SceneManager::load(int build_index, AfterLoad after) {
  auto name = scene_name(build_index);
  if (!name) {
    log_errorf("Scene {} cannot be loaded: the build list has {} scenes", build_index, scene_count());
    ++failed_loads_;
    return;
  }
  load(*name, std::move(after));
}

bool SceneManager::load_now(std::string_view name, LoadErrors* errors, const AfterLoad& after) {
  const Assets* assets = world_.find_service<Assets>();
  const std::string label = "scenes/" + std::string(name) + ".json";
  LoadedObjects loaded;
  if (!assets) {
    loaded.errors.push_back({label, "", "no content folder"});
  } else {
    const std::string full = (std::filesystem::path(assets->content_root()) / label).string();
    std::error_code ec;
    if (std::filesystem::exists(full, ec) && !resolves_inside(assets->content_root(), full)) {
      loaded.errors.push_back({label, "", "the scene file leads out of the content folder (a symbolic link?)"});
    } else {
      loaded = load_scene_file(world_, full, label);
    }
  }
  if (!loaded.ok()) {
    for (const LoadError& e : loaded.errors) log_error(e.text());
    log_errorf("Scene '{}' was not loaded", name);
    ++failed_loads_;
    if (errors) errors->insert(errors->end(), loaded.errors.begin(), loaded.errors.end());
    return false;
  }
  world_.unload_scene_objects();
  active_name_ = std::string(name);
  // load_now does not demand a place in the build list; a scene outside it gets index -1.
  active_index_ = build_index_of(name).value_or(-1);
  ++generation_;
  world_.time().level_load_time = world_.time().time;
  for (WorldService* s : world_.services()) s->scene_objects_created(world_);
  log_infof("Scene '{}' loaded (build index {}, {} objects)", name, active_index_, loaded.objects.size());
  world_.run_creation(loaded.objects);
  if (after) after(world_);
  return true;
}

void SceneManager::apply_pending() {
  if (!pending_) return;
  // The request is taken out and cleared before anything runs, so a load() made during the switch
  // counts as a new request and registers its own callback.
  Request r = std::move(*pending_);
  pending_.reset();
  if (presenter_) presenter_(r.name);
  load_now(r.name, nullptr, r.after);
}

}  // namespace engine
