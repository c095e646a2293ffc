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

// The files a run keeps and reads, none of which the log may be written over.
struct KeptPlaces {
  std::filesystem::path data_folder;     // saves and preferences
  std::filesystem::path content_folder;  // project.json, scenes, templates, assets
  std::filesystem::path input_script;    // empty: none
};

// What is wrong with `log_file` as the log (a file in the data or content folder, the input
// script, or another name of one of them), or "" when the log may go there. Paths are
// compared where they lead: through links, "..", and for a file not yet there, its folder.
std::string check_log_file(const std::filesystem::path& log_file, const KeptPlaces& kept);

}  // namespace app
