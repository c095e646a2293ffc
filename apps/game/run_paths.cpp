#include "apps/game/run_paths.h"

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace app {

std::string check_data_folder(const fs::path& dir, const std::string& label) {
  std::error_code ec;
  const fs::path full = fs::absolute(dir, ec);
  if (ec) return {};
  // The game makes what is missing of the folder; the nearest part that is there must be one.
  for (fs::path at = full;; at = at.parent_path()) {
    const fs::file_status status = fs::status(at, ec);
    if (fs::exists(status)) {
      if (fs::is_directory(status)) return {};
      if (at == full) return fmt::format("{}: '{}' is a file, not a folder", label, dir.string());
      return fmt::format("{}: '{}' cannot be made: '{}' is a file", label, dir.string(), at.string());
    }
    if (at == at.parent_path()) return {};
  }
}

}  // namespace app
