// `game run --gl es`: the game's own level drawn by GL ES, offscreen without a display, as a
// phone draws it; a value other than desktop or es is refused before anything runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/viewer/png_io.h"
#include "support/run_game.h"

namespace fs = std::filesystem;

namespace {

using testing_support::run_game;

struct Temp {
  fs::path dir = fs::temp_directory_path() / ("game-gl-es-" + std::to_string(::getpid()));
  Temp() { fs::create_directories(dir); }
  ~Temp() { fs::remove_all(dir); }
};

TEST(GlEsRun, TheLevelIsDrawnByGlEsWithoutADisplay) {
  Temp temp;
  const fs::path shot = temp.dir / "level1.png";
  const auto run = run_game("run Level1 --gl es --window 320x180 --frames 20 --screenshot " + shot.string() +
                                " --data-dir " + (temp.dir / "data").string(),
                            "env -u DISPLAY -u WAYLAND_DISPLAY");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("info: Viewer: OpenGL ES 3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(", 0 errors, 0 warnings"), std::string::npos) << run.out;
  engine::RgbaImage img;
  std::string why;
  ASSERT_TRUE(engine::read_png(shot.string(), img, why)) << why;
  EXPECT_EQ(img.width, 320);
  EXPECT_EQ(img.height, 180);
}

TEST(GlEsRun, AnUnknownApiIsRefused) {
  const auto run = run_game("run Level1 --frames 1 --gl vulkan");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.out.find("--gl: vulkan not in {desktop,es}"), std::string::npos) << run.out;
}

}  // namespace
