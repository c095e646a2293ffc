/*
 * Gives each window test its own X display, and draws a world through the viewer by way of a
 * temporary PNG that is read back and deleted.
 */
#include "support/window_test.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

void WindowTest::SetUp() {
  if (XvfbDisplay::find_program().empty()) GTEST_SKIP() << "Xvfb is not installed: no window test";
  xvfb_ = std::make_unique<XvfbDisplay>(width_, height_);
  // A failed assertion returns from here, so DISPLAY is redirected only once the server is
  // running.
  ASSERT_TRUE(xvfb_->running()) << xvfb_->problem();
  ::setenv("DISPLAY", xvfb_->display().c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
}

engine::RgbaImage draw_frames(engine::World& world, engine::ViewerOptions options, int64_t frames) {
  namespace fs = std::filesystem;
  // The process id keeps parallel test processes apart; this counter does so for calls within one
  // process.
  static std::atomic<int> taken{0};
  const std::string file = (fs::temp_directory_path() / ("window-test-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(taken++) + ".png"))
                               .string();
  options.screenshot = file;
  std::string why;
  auto viewer = engine::Viewer::open(options, why);
  EXPECT_TRUE(viewer) << why;
  engine::RgbaImage img;
  // EXPECT_TRUE records the failure but carries on, so this return prevents a null dereference
  // below.
  if (!viewer) return img;
  engine::ViewerLimits limits;
  limits.frames = frames;
  const engine::ViewerResult r = viewer->run(world, limits);
  EXPECT_TRUE(r.ok) << r.error;
  std::string error;
  EXPECT_TRUE(engine::read_png(file, img, error)) << error;
  std::error_code ec;
  fs::remove(file, ec);
  return img;
}

}  // namespace testing_support
