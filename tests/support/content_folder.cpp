/*
 * The constructor writes the project tree, install points an engine at it, and the destructor
 * deletes it, so the object must outlive a world that still reads from it.
 */
#include "support/content_folder.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/runtime/engine_setup.h"

namespace testing_support {

namespace fs = std::filesystem;

ContentFolder::ContentFolder(const std::string& tag, const Scenes& scenes)
    : dir_(fs::temp_directory_path() / (tag + "-" + std::to_string(::getpid()))) {
  // Folders alive at once in one process need different tags: the name is just tag plus process
  // id, and this would wipe the other's files.
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "scenes");
  nlohmann::json project = {{"format", 1}, {"build_list", nlohmann::json::array()}};
  for (const auto& [name, text] : scenes) {
    project["build_list"].push_back(name);
    std::ofstream(dir_ / "scenes" / (name + ".json")) << text;
  }
  std::ofstream(dir_ / "project.json") << project.dump();
}

ContentFolder::~ContentFolder() {
  std::error_code ec;
  // The error_code overload reports a failed delete instead of throwing out of the destructor.
  fs::remove_all(dir_, ec);
}

bool ContentFolder::install(engine::World& world) const {
  engine::EngineOptions options;
  options.content_dir = dir_.string();
  options.data_dir = (dir_ / "data").string();
  engine::LoadErrors errors;
  return engine::install_engine(world, options, errors);
}

}  // namespace testing_support
