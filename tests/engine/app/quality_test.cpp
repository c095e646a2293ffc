/*
 * Checks how the quality settings pick a level, refuse bad input and turn DPI figures into a
 * render scale. Most tests build the settings over the same nine levels and read back the level,
 * the factors and the log. A change that can't be made must log an error and leave the old value
 * standing. The last test goes through a world instead, where the scale comes from the settings
 * service and the application's screen together, so a change to either shows in the next reading.
 */
#include "engine/app/quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

std::vector<QualityLevel> nine_levels() {
  std::vector<QualityLevel> levels;
  // The bool marks levels 0 to 2 as scaled by DPI and leaves 3 to 8 at full resolution. The render
  // scale tests rely on this when they switch from level 0 to level 5.
  for (int i = 0; i < 9; ++i) levels.push_back({fmt::format("Level {}", i), i < 3, {}});
  return levels;
}

TEST(QualitySettings, SetLevelInRange) {
  QualitySettings quality(nine_levels(), 2);
  EXPECT_EQ(quality.level_count(), 9);
  EXPECT_EQ(quality.current_level(), 2);
  EXPECT_TRUE(quality.set_quality_level(8));
  EXPECT_EQ(quality.current_level(), 8);
  EXPECT_EQ(quality.current()->name, "Level 8");
  EXPECT_TRUE(quality.last_change_applied_costly());
  // The second argument asks to leave out the costly part of the change. The level still changes,
  // and the flag describes this latest change only.
  EXPECT_TRUE(quality.set_quality_level(0, false));
  EXPECT_FALSE(quality.last_change_applied_costly());
}

TEST(QualitySettings, OutOfRangeLogsAndKeepsTheLevel) {
  QualitySettings quality(nine_levels(), 4);
  // 9 is the first index past the end, -1 the first below the start. The expected message quotes
  // the level in force, which must still be 4.
  for (int index : {9, -1, 100}) {
    LogCapture log;
    EXPECT_FALSE(quality.set_quality_level(index));
    EXPECT_EQ(quality.current_level(), 4);
    EXPECT_TRUE(log.contains(
        fmt::format("Quality level {} is out of range: there are 9 levels (0 to 8); the level stays 4", index)));
  }
  // Settings without levels have no valid index at all, not even 0: the current level reads -1 and
  // its pointer is null, so callers must check it.
  QualitySettings none;
  LogCapture log;
  EXPECT_FALSE(none.set_quality_level(0));
  EXPECT_EQ(none.current_level(), -1);
  EXPECT_EQ(none.current(), nullptr);
  EXPECT_TRUE(log.contains_substring("there are 0 levels"));
}

TEST(QualitySettings, BadInitialLevelFallsBackToZero) {
  // The capture has to exist before the settings, because the message is logged by their
  // constructor.
  LogCapture log;
  QualitySettings quality(nine_levels(), 12);
  EXPECT_EQ(quality.current_level(), 0);
  EXPECT_TRUE(log.contains("Initial quality level 12 is out of range (9 levels); using level 0"));
}

TEST(QualitySettings, FixedDpiFactorAndRenderScale) {
  QualitySettings quality(nine_levels(), 0, 160.0f);
  EXPECT_EQ(quality.resolution_scaling_fixed_dpi_factor(), 1.0f);
  EXPECT_EQ(quality.target_dpi(), 160.0f);
  quality.set_resolution_scaling_fixed_dpi_factor(0.22f);
  EXPECT_EQ(quality.resolution_scaling_fixed_dpi_factor(), 0.22f);
  // Level 0 scales by DPI: 160 * 0.22 = 35.2 DPI on a 352 DPI screen is a tenth.
  EXPECT_NEAR(quality.render_scale(352.0f), 0.1f, 1e-6f);
  EXPECT_EQ(quality.render_scale(10.0f), 1.0f);  // never above the screen's own resolution
  quality.set_quality_level(5);                  // a level without DPI scaling
  EXPECT_EQ(quality.render_scale(352.0f), 1.0f);
}

TEST(QualitySettings, NonsenseFactorsAreRefused) {
  QualitySettings quality(nine_levels());
  quality.set_resolution_scaling_fixed_dpi_factor(0.24f);
  // NaN and infinity get their own cases because a plain "not above zero" check lets both through:
  // NaN fails every comparison and infinity is above zero.
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    LogCapture log;
    quality.set_resolution_scaling_fixed_dpi_factor(bad);
    quality.set_target_dpi(bad);
    EXPECT_EQ(quality.resolution_scaling_fixed_dpi_factor(), 0.24f);
    EXPECT_EQ(quality.target_dpi(), QualitySettings::kDefaultTargetDpi);
    // Two errors for each bad value, one from each setter.
    EXPECT_EQ(log.count_level(LogLevel::Error), 2);
  }
}

TEST(QualitySettings, TheScreensRenderScaleReadsTheDevicesDpi) {
  World world;
  EXPECT_EQ(screen_render_scale(world), 1.0f);  // no quality settings: everything at full size
  world.add_service(std::make_unique<QualitySettings>(nine_levels(), 0, 300.0f));  // level 0: fixed DPI
  auto& app = world.add_service(std::make_unique<Application>("test"));
  EXPECT_EQ(screen_render_scale(world), 1.0f) << "a desktop window's 96 dpi is under the target";
  app.set_screen({2400, 1080, 400.0f, true});  // the phone profile
  // 300 target DPI * factor 1 / 400 screen DPI = 0.75.
  EXPECT_FLOAT_EQ(screen_render_scale(world), 0.75f);
  world.service<QualitySettings>().set_resolution_scaling_fixed_dpi_factor(0.5f);
  // The factor is read anew at each call: 300 * 0.5 / 400 = 0.375.
  EXPECT_FLOAT_EQ(screen_render_scale(world), 0.375f);
  world.service<QualitySettings>().set_quality_level(5);  // a level without fixed-DPI scaling
  EXPECT_EQ(screen_render_scale(world), 1.0f);
}

}  // namespace
}  // namespace engine
