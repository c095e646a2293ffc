#pragma once
// Checks of the places a run writes to, made before it writes anything: a run refused here
// leaves no log file and does not touch the data folder.
#include <filesystem>
#include <string>

namespace app {

// What is wrong with `dir` as the data folder (a file, or a path under a file, where no
// folder can be), or "" when the game can keep its files there. `label` names it in the
// message ("--data-dir").
std::string check_data_folder(const std::filesystem::path& dir, const std::string& label);

}  // namespace app
