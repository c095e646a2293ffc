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

// The files a run keeps and reads, none of which a file it writes (the log, a watch file, a
// screenshot) may be written over.
struct KeptPlaces {
  std::filesystem::path data_folder;     // saves and preferences
  std::filesystem::path content_folder;  // project.json, scenes, templates, assets
  std::filesystem::path input_script;    // empty: none
  std::filesystem::path log_file;        // empty: none (and when the log itself is checked)
};

// What is wrong with `file` as a file the run writes (or a folder it writes files into), named
// by its `option` ("--log-file"): a file in the data or content folder, the input script, the
// log, or another name of one of them; "" when it may go there. Paths are compared where they lead: through links, "..", and
// for a file not yet there, its folder.
std::string check_output_file(const std::string& option, const std::filesystem::path& file, const KeptPlaces& kept);

}  // namespace app
