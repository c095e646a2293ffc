#pragma once
// Scenes by name and by build index. A load is requested at once and carried out at the end
// of the frame, after the destroys; the last request of a frame wins. The new scene is read
// and checked before the old one goes, so a broken scene changes nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/scene/load_error.h"

namespace engine {

class ProjectSettings;

class SceneManager : public WorldService {
 public:
  using AfterLoad = std::function<void(World&)>;

  explicit SceneManager(World& world) : world_(world) {}

  int scene_count() const;
  std::optional<std::string> scene_name(int build_index) const;
  std::optional<int> build_index_of(std::string_view name) const;

  const std::string& active_scene_name() const { return active_name_; }
  int active_build_index() const { return active_index_; }  // -1 when not in the build list
  // Counts completed loads; lets callers tell whether a scene changed since they looked.
  uint64_t load_generation() const { return generation_; }
  bool load_pending() const { return pending_.has_value(); }
  // Loads asked for that did not happen: an unknown scene, or one that could not be read.
  int failed_loads() const { return failed_loads_; }

  // Requests; an unknown name or an out-of-range index logs an error and changes nothing.
  // `after` runs once the new scene's objects exist and have run their creation hooks.
  void load(std::string_view name, AfterLoad after = {});
  void load(int build_index, AfterLoad after = {});

  // Loads at once (start-up, tools, tests). Returns false, with the problems, when the
  // scene cannot be loaded; the current scene is then untouched.
  bool load_now(std::string_view name, LoadErrors* errors = nullptr, const AfterLoad& after = {});

  // Carries out the pending load (the world calls it at the end of the frame).
  void apply_pending();

  // Called with the scene's name just before a requested load is carried out: a window draws
  // its loading screen there. Headless runs have none. Empty: none.
  using LoadingPresenter = std::function<void(const std::string& scene)>;
  void set_loading_presenter(LoadingPresenter presenter) { presenter_ = std::move(presenter); }

 private:
  struct Request {
    std::string name;
    AfterLoad after;
  };
  World& world_;
  std::optional<Request> pending_;
  LoadingPresenter presenter_;
  std::string active_name_;
  int active_index_ = -1;
  uint64_t generation_ = 0;
  int failed_loads_ = 0;
};

}  // namespace engine
