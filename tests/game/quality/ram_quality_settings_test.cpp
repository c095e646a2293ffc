// Quality from device memory: the thresholds of both components, and the canvas hidden for
// the first half second.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/app/quality.h"
#include "game/quality/ram_quality_settings.h"
#include "support/test_world.h"

using namespace engine;
using game::RamDPIQualitySettings;
using game::RamQualitySettings;

namespace {

// Runs a small world with a chosen amount of device memory past the half second, then checks what
// the two components did to the quality service and to their texts. run_with_memory builds the
// world and returns an Outcome, which the table test compares with one row per memory size. Both
// services are registered before the components are added.
struct Outcome {
  std::string text;
  int level;
  float factor;
};

Outcome run_with_memory(int32_t mb) {
  testing_support::TestWorld tw;
  ApplicationOptions options;
  options.device_memory_mb = mb;
  tw->add_service(std::make_unique<Application>("test", options));
  // Nine levels make index 8, expected at 4001 MB, a valid one; starting at 2 shows whether the
  // level was touched.
  std::vector<QualityLevel> levels(9);
  auto& quality = tw->add_service(std::make_unique<QualitySettings>(levels, 2));
  SceneObject& canvas = tw.make("Canvas");
  Text& ram_text = tw.make("RamText", &canvas).add_component<Text>();
  Text& dpi_text = tw.make("DpiText", &canvas).add_component<Text>();
  ram_text.text = "scene text";
  dpi_text.text = "scene text";
  auto& ram = tw.make("Ram").add_component<RamQualitySettings>();
  ram.CanvasObject = &canvas;
  ram.restext = &ram_text;
  auto& dpi = tw.make("Dpi").add_component<RamDPIQualitySettings>();
  dpi.CanvasObject = &canvas;
  dpi.restext = &dpi_text;
  tw.run_until(0.45);
  EXPECT_FALSE(canvas.active_self()) << "the canvas is hidden for the first half second";
  tw.run_until(0.52);
  EXPECT_TRUE(canvas.active_self()) << "and shown afterwards in every case";
  return {ram_text.text + " | " + dpi_text.text, quality.current_level(), quality.resolution_scaling_fixed_dpi_factor()};
}

}  // namespace

TEST(RamQuality, ThresholdsOfBothComponents) {
  struct Row {
    int32_t mb;
    std::string text;
    int level;
    float factor;
  };
  // The level named in the text is not current_level(): at 1400 and 1501 only the factor moves and
  // the level stays 2, while at 4001 the text says 1 and the level is 8.
  const std::vector<Row> rows = {
      {1400, "scene text | 1400mb, graphic level 2", 2, 0.22f},
      {1500, "scene text | scene text", 2, 1.0f},
      {1501, "scene text | 1501mb, graphic level 1", 2, 0.24f},
      {2047, "scene text | 2047mb, graphic level 1", 2, 0.24f},
      {2048, "scene text | scene text", 2, 1.0f},
      {4000, "scene text | scene text", 2, 1.0f},
      {4001, "4001mb, graphic level 1 | scene text", 8, 1.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mb);
    const Outcome o = run_with_memory(row.mb);
    EXPECT_EQ(o.text, row.text);
    EXPECT_EQ(o.level, row.level);
    EXPECT_FLOAT_EQ(o.factor, row.factor);
  }
}

TEST(RamQuality, MissingCanvasAndTextStillApplyTheSetting) {
  testing_support::TestWorld tw;
  ApplicationOptions options;
  options.device_memory_mb = 1000;
  tw->add_service(std::make_unique<Application>("test", options));
  auto& quality = tw->add_service(std::make_unique<QualitySettings>(std::vector<QualityLevel>(9), 0));
  tw.make("Dpi").add_component<RamDPIQualitySettings>();
  // Going past the half second brings the delayed canvas step due as well, with no canvas to show.
  tw.run_until(0.6);
  EXPECT_FLOAT_EQ(quality.resolution_scaling_fixed_dpi_factor(), 0.22f);
  EXPECT_EQ(tw.log.count_level(LogLevel::Error), 0);
}
