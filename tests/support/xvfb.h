#pragma once
// A private X server for window tests: Xvfb picks a free display number itself
// (-displayfd), so tests running side by side never collide. Window tests skip when Xvfb is
// not installed.
#include <sys/types.h>

#include <string>

namespace testing_support {

class XvfbDisplay {
 public:
  // The Xvfb program on PATH, or empty.
  static std::string find_program();

  // Starts the server with one screen of the given size and waits (up to 10 s) until it
  // takes connections.
  XvfbDisplay(int width = 1920, int height = 1080);
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool running() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& problem() const { return problem_; }  // why it is not running

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string problem_;
};

}  // namespace testing_support
