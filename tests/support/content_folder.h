#pragma once
// A content folder of a test's own in the temp directory: a project whose build list holds the
// given scenes in order, each written from its JSON text. Removed when the test ends.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class World;
}

namespace testing_support {

class ContentFolder {
 public:
  using Scenes = std::vector<std::pair<std::string, std::string>>;  // name, JSON text
  ContentFolder(const std::string& tag, const Scenes& scenes);
  ~ContentFolder();
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  // Installs the engine's services over this folder, its data folder inside it; true on success.
  bool install(engine::World& world) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace testing_support
