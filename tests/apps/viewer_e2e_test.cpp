// The game binary's window under a private X server: `game run` draws a small scene with a
// floor, lights, shapes and a canvas, and writes a screenshot of the asked frame.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/viewer/png_io.h"
#include "support/xvfb.h"

namespace fs = std::filesystem;

namespace {

const std::string kContent = std::string(GAME_SOURCE_DIR) + "/tests/apps/data/viewer";

using Result = testing_support::GameRun;

// Runs the game with DISPLAY set as given (empty: unset).
Result run_game(const std::string& display, const std::string& args) {
  const std::string env = display.empty() ? "env -u DISPLAY -u WAYLAND_DISPLAY" : "env -u WAYLAND_DISPLAY DISPLAY=" + display;
  return testing_support::run_game("--content " + std::string(kContent) + " " + args, env);
}

struct Temp {
  fs::path dir = fs::temp_directory_path() / ("game-viewer-" + std::to_string(::getpid()));
  Temp() { fs::create_directories(dir); }
  ~Temp() { fs::remove_all(dir); }
};

struct Rgb {
  int r, g, b;
};

Rgb at(const engine::RgbaImage& img, int x, int y) {
  const uint8_t* p = img.pixels.data() + (size_t(y) * size_t(img.width) + size_t(x)) * 4;
  return {p[0], p[1], p[2]};
}

// Pixels in the box [x0, x1) x [y0, y1) within `tolerance` of the colour on every channel.
int count_near(const engine::RgbaImage& img, int x0, int y0, int x1, int y1, Rgb c, int tolerance) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgb p = at(img, x, y);
      if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance) ++n;
    }
  }
  return n;
}

#define REQUIRE_XVFB(x)                                              \
  if (testing_support::XvfbDisplay::find_program().empty()) {        \
    GTEST_SKIP() << "Xvfb is not installed: no window test";         \
  }                                                                  \
  testing_support::XvfbDisplay x;                                    \
  ASSERT_TRUE(x.running()) << x.problem()

}  // namespace

TEST(ViewerWindow, ScreenshotOfTheThirtiethFrameShowsTheSceneAndItsText) {
  REQUIRE_XVFB(xvfb);
  Temp t;
  const fs::path shot = t.dir / "menu.png";
  const Result r = run_game(xvfb.display(), "run MainMenu --frames 30 --screenshot " + shot.string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("run: 30 frames, 0.50 s of game time, last scene MainMenu, 0 errors"), std::string::npos) << r.out;

  engine::RgbaImage img;
  std::string why;
  ASSERT_TRUE(engine::read_png(shot.string(), img, why)) << why;
  EXPECT_EQ(img.width, 1280);
  EXPECT_EQ(img.height, 720);

  // Not blank: the lit floor and shapes give many shades.
  std::set<uint32_t> colours;
  for (int y = 0; y < img.height; y += 4) {
    for (int x = 0; x < img.width; x += 4) {
      const Rgb p = at(img, x, y);
      colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b));
    }
  }
  EXPECT_GT(colours.size(), 1000u);

  // The title is white text at the top centre (1080 units high: 140 units from 60 below the
  // top edge), over the dark sky; there is no white anywhere else up there.
  const int title = count_near(img, 340, 40, 940, 133, {255, 255, 255}, 20);
  EXPECT_GT(title, 1500) << "the title's pixels";
  EXPECT_EQ(count_near(img, 0, 0, 300, 133, {255, 255, 255}, 20), 0);
  // The button's label is amber on the button's dark face at the bottom centre.
  EXPECT_GT(count_near(img, 500, 593, 780, 667, {255, 204, 77}, 40), 200) << "the button label's pixels";
  EXPECT_GT(count_near(img, 500, 593, 780, 667, {64, 61, 68}, 30), 15000) << "the button's face";
  // The sprite badge in the top right corner: its picture (cyan, crossed in black), drawn
  // from the PNG file, not a plain rectangle.
  EXPECT_GT(count_near(img, 1147, 27, 1253, 133, {0, 200, 200}, 20), 6000) << "the sprite's cyan";
  EXPECT_GT(count_near(img, 1147, 27, 1253, 133, {20, 20, 20}, 45), 300) << "the sprite's cross";
  // The red crate stands left of the centre, lit by the lamp and the flashlight: the tone curve
  // keeps its saturation, so it reads red, not the salmon a per-channel curve washes it to.
  EXPECT_GT(count_near(img, 440, 330, 620, 480, {245, 95, 70}, 35), 3000) << "the crate";
  EXPECT_LT(count_near(img, 440, 330, 620, 480, {217, 132, 107}, 20), 300) << "the crate, washed out";
}

TEST(ViewerWindow, WindowSizeAndFrameCountAreTheOnesAskedFor) {
  REQUIRE_XVFB(xvfb);
  Temp t;
  const fs::path shot = t.dir / "small.png";
  const Result r = run_game(xvfb.display(), "run MainMenu --window 640x360 --frames 2 --screenshot " + shot.string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("run: 2 frames"), std::string::npos) << r.out;
  engine::RgbaImage img;
  std::string why;
  ASSERT_TRUE(engine::read_png(shot.string(), img, why)) << why;
  EXPECT_EQ(img.width, 640);
  EXPECT_EQ(img.height, 360);

  const Result bad = run_game(xvfb.display(), "run MainMenu --frames 1 --screenshot " + (t.dir / "no/such/folder.png").string());
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.out.find("game run: cannot write the screenshot '" + (t.dir / "no/such/folder.png").string() + "'"),
            std::string::npos)
      << bad.out;
}

TEST(ViewerWindow, BadWindowRequestsAreRefusedClearly) {
  Temp t;
  const std::string shot = (t.dir / "x.png").string();
  const Result small = run_game("", "run MainMenu --window 10x10 --frames 1");
  EXPECT_EQ(small.code, 2);
  EXPECT_NE(small.out.find("window size '10x10' is not WIDTHxHEIGHT with each side 64..8192"), std::string::npos)
      << small.out;
  EXPECT_EQ(run_game("", "run MainMenu --window 800by600 --frames 1").code, 2);
  EXPECT_EQ(run_game("", "run MainMenu --headless --screenshot " + shot).code, 2);
  // Without a display the picture is drawn offscreen all the same (see headless_picture_e2e_test).
  const Result none = run_game("", "run MainMenu --frames 1 --screenshot " + shot);
  EXPECT_EQ(none.code, 0) << none.out;
  EXPECT_TRUE(fs::exists(shot));
  // A display that does not answer gives no window either: the run says so and goes on headless.
  const Result gone = run_game(":987", "run MainMenu --frames 3");
  EXPECT_EQ(gone.code, 0) << gone.out;
  EXPECT_NE(gone.out.find("game run: no window (SDL cannot start its video"), std::string::npos) << gone.out;
  EXPECT_NE(gone.out.find("run: 3 frames"), std::string::npos) << gone.out;
  // Without a display a plain run stays headless and runs its ten seconds.
  const Result headless = run_game("", "run MainMenu");
  EXPECT_EQ(headless.code, 0) << headless.out;
  EXPECT_NE(headless.out.find("run: 600 frames, 10.00 s of game time"), std::string::npos) << headless.out;
}
