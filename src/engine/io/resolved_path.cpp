#include "engine/io/resolved_path.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr int kMaxLinks = 40;  // Linux's own limit before ELOOP

// Puts the parts of `path` on the stack so that its first part comes off first.
void push_parts(std::vector<fs::path>& stack, const fs::path& path) {
  const std::vector<fs::path> parts(path.begin(), path.end());
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) stack.push_back(*it);
}

}  // namespace

fs::path resolve_path(const fs::path& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec);
  fs::path done = full.root_path();
  std::vector<fs::path> todo;
  push_parts(todo, full.relative_path());
  int links = 0;
  while (!todo.empty()) {
    const fs::path part = std::move(todo.back());
    todo.pop_back();
    if (part.empty() || part == ".") continue;
    // `done` holds no link, so its parent is the real one.
    if (part == "..") {
      done = done.parent_path();
      continue;
    }
    fs::path next = done / part;
    if (links < kMaxLinks && fs::is_symlink(fs::symlink_status(next, ec))) {
      const fs::path target = fs::read_symlink(next, ec);
      if (!ec) {
        ++links;
        if (target.is_absolute()) done = target.root_path();
        push_parts(todo, target.relative_path());
        continue;
      }
    }
    done = std::move(next);
  }
  return done;
}

bool is_within(const fs::path& path, const fs::path& folder) {
  auto [folder_end, path_at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  (void)path_at;
  return folder_end == folder.end();
}

}  // namespace engine
