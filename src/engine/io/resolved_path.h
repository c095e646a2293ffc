#pragma once
// Where a path really leads: every symbolic link on it followed, even one whose target is not
// there yet, and "." and ".." applied to the folders they stand in. Checks of where a file may
// be written compare resolved paths, so that no spelling of a path slips past them.
#include <filesystem>

namespace engine {

// The absolute path an open of `path` would reach. A part that is not there is taken as it
// is written; a loop of links is followed no further than the system would.
std::filesystem::path resolve_path(const std::filesystem::path& path);

// Whether `path` is `folder` or lies inside it, both resolved, compared part by part (so
// that "content-old/x" is not inside "content").
bool is_within(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace engine
