/*
 * Starts an Xvfb child process and learns its display number through a pipe. The child runs the
 * server with the write end as its -displayfd, while the parent reads digits until a line break,
 * end of file or the deadline. Each failure sets problem_ and leaves display_ empty, which is what
 * running() tests.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

std::string XvfbDisplay::find_program() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path p = std::filesystem::path(dir) / "Xvfb";
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

XvfbDisplay::XvfbDisplay(int width, int height) {
  const std::string program = find_program();
  if (program.empty()) {
    problem_ = "Xvfb is not installed";
    return;
  }
  int fds[2];
  if (::pipe(fds) != 0) {
    problem_ = "no pipe for Xvfb";
    return;
  }
  // The child can use this same descriptor number because the pipe stays open across fork and
  // execv.
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    std::vector<const char*> argv{program.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                                  "-nolisten", "tcp", "-noreset", nullptr};
    ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    problem_ = "cannot start Xvfb";
    return;
  }
  // Xvfb writes the display number and a line break once it listens.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    // Waits at most 100 ms at a time, so the deadline is still checked while nothing arrives.
    if (::poll(&p, 1, 100) <= 0) continue;
    char c = 0;
    // With the parent's write end closed, a child that exits early gives end of file here and ends
    // the wait at once.
    if (::read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  if (number.empty()) {
    problem_ = "Xvfb did not start";
    return;
  }
  display_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
  // Passing -1 to kill would signal every process this user may signal, so a fork that failed or
  // was never reached must stop here.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace testing_support
