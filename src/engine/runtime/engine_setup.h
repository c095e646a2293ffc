#pragma once
// Puts a world together: reads the project settings and installs every engine service in
// the order the frame needs them.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/load_error.h"

namespace engine {

class World;

struct EngineOptions {
  std::string content_dir;                 // holds project.json, scenes/, templates/, ...
  std::string data_dir;                    // empty: the user's data folder
  bool offline = false;                    // report no network
  std::optional<int32_t> device_memory_mb; // report this instead of the system's memory
  std::optional<int> quality_level;        // start here instead of the project's default level
  bool open_links = false;                 // hand http(s) links to the desktop
  uint64_t seed = 1;                       // the random source's seed
};

// Returns false, with the problems, when the project settings cannot be read; the world is
// then left without services.
bool install_engine(World& world, const EngineOptions& options, LoadErrors& errors);

// Registers the engine's component types and asset kinds (once per process).
void register_engine_modules();

// The content folder of this checkout (for tools and tests).
std::string default_content_dir();

}  // namespace engine
