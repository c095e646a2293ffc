// Pictures without a display: `game run --screenshot` and `--screenshots DIR --at ...` draw
// offscreen through Mesa's EGL when no display is set, and give the picture the window gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/viewer/png_io.h"
#include "support/run_game.h"
#include "support/xvfb.h"

namespace fs = std::filesystem;

namespace {

const std::string kContent = std::string(GAME_SOURCE_DIR) + "/tests/apps/data/viewer";

struct Temp {
  fs::path dir = fs::temp_directory_path() / ("game-pictures-" + std::to_string(::getpid()));
  Temp() { fs::create_directories(dir); }
  ~Temp() { fs::remove_all(dir); }
};

testing_support::GameRun run_game(const std::string& env, const std::string& args) {
  return testing_support::run_game("--content " + kContent + " " + args, env);
}

engine::RgbaImage read(const fs::path& file) {
  engine::RgbaImage img;
  std::string why;
  EXPECT_TRUE(engine::read_png(file.string(), img, why)) << why;
  return img;
}

// The share of pixels whose colour differs by more than `tolerance` on some channel.
double share_different(const engine::RgbaImage& a, const engine::RgbaImage& b, int tolerance) {
  size_t differ = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > tolerance) {
        ++differ;
        break;
      }
    }
  }
  return double(differ) / double(a.pixels.size() / 4);
}

TEST(HeadlessPicture, IsTheWindowsPicture) {
  if (testing_support::XvfbDisplay::find_program().empty()) GTEST_SKIP() << "Xvfb is not installed: no window test";
  testing_support::XvfbDisplay x;
  ASSERT_TRUE(x.running()) << x.problem();
  Temp t;
  const auto windowed = run_game("env -u WAYLAND_DISPLAY DISPLAY=" + x.display(),
                                 "run MainMenu --frames 30 --screenshot " + (t.dir / "window.png").string());
  ASSERT_EQ(windowed.code, 0) << windowed.out;
  const auto headless = run_game("env -u DISPLAY -u WAYLAND_DISPLAY",
                                 "run MainMenu --frames 30 --screenshot " + (t.dir / "headless.png").string());
  ASSERT_EQ(headless.code, 0) << headless.out;
  const auto a = read(t.dir / "window.png");
  const auto b = read(t.dir / "headless.png");
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  // Both are Mesa's rasteriser; a different driver underneath may round a few edges apart.
  EXPECT_LT(share_different(a, b, 8), 0.005);
}

TEST(HeadlessPicture, SeveralFramesOfOneRun) {
  Temp t;
  const fs::path dir = t.dir / "shots";
  const auto r = run_game("env -u DISPLAY -u WAYLAND_DISPLAY",
                          "run MainMenu --window 320x180 --screenshots " + dir.string() + " --at 1,30");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("run: 30 frames"), std::string::npos) << r.out;
  const auto first = read(dir / "frame-1.png");
  const auto later = read(dir / "frame-30.png");
  EXPECT_EQ(first.width, 320);
  EXPECT_EQ(later.height, 180);
  EXPECT_FALSE(fs::exists(dir / "frame-2.png"));
  // --at without --screenshots (and the other way round) is refused.
  EXPECT_EQ(run_game("env -u DISPLAY", "run MainMenu --at 3").code, 2);
  EXPECT_EQ(run_game("env -u DISPLAY", "run MainMenu --screenshots " + dir.string()).code, 2);
}

}  // namespace
