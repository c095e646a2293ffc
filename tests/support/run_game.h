#pragma once
// Runs the built `game` binary as a separate process, as a player's shell would, and
// collects what it prints (standard output and error together) and its exit code.
#include <string>

namespace testing_support {

struct GameRun {
  int code = -1;    // the exit code; -1 when the process did not exit normally
  std::string out;
};

// `env` goes before the command, for example "env -u DISPLAY".
GameRun run_game(const std::string& args, const std::string& env = {});

}  // namespace testing_support
