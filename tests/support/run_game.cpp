/*
 * Builds one shell command line, reads its output to the end, then turns the wait status into an
 * exit code.
 */
#include "support/run_game.h"

#include <sys/wait.h>

#include <cstdio>

namespace testing_support {

GameRun run_game(const std::string& args, const std::string& env) {
  // The shell parses args and env as they stand, so the caller does any quoting.
  const std::string cmd = (env.empty() ? "" : env + " ") + std::string(GAME_BINARY_DIR) + "/game " + args + " 2>&1";
  GameRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace testing_support
