// The renderer on GL ES 3.0, as phones have it: the same frame drawn under Mesa's GL ES and
// under desktop GL comes out the same picture, within a small tolerance for rounding. The
// frame holds what each shader path draws: lit shapes with a shadow, a skinned model, bloom
// and the post pass, and a canvas with an image and a text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/quality.h"
#include "engine/input/input.h"
#include "engine/io/temp_folder.h"
#include "engine/ui/user_interface.h"
#include "engine/viewer/viewer.h"
#include "support/test_world.h"
#include "support/window_test.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kScene = R"({"format": 1, "objects": [
  {"id": "camera", "position": [0, 3, -6], "rotation": [25, 0, 0], "components": [{"type": "Camera", "main": true}]},
  {"id": "lamp", "position": [3, 5, 0], "rotation": [50, -90, 0],
   "components": [{"type": "Light", "lightType": "spot", "range": 20, "spot_angle": 90, "intensity": 2}]},
  {"id": "glow", "position": [-2.5, 1.5, 1], "components": [{"type": "Light", "range": 3, "intensity": 6, "color": [1, 0.6, 0.3, 1]}]},
  {"id": "floor", "scale": [20, 1, 20], "components": [{"type": "Renderer", "mesh": "plane"}]},
  {"id": "box", "position": [0, 0.75, 0], "scale": [1.5, 1.5, 1.5], "components": [{"type": "Renderer"}]},
  {"id": "strip", "position": [-2.2, 0, 0], "rotation": [0, 180, 0], "components": [{"type": "SkinnedMesh", "model": {"model": "models/strip.glb"}, "meshName": "Body"}]},
  {"id": "hud", "components": [{"type": "Canvas"}], "children": [
    {"id": "panel", "components": [{"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1],
      "anchored_position": [40, -40], "size": [500, 160]}, {"type": "Image", "color": [0.1, 0.3, 0.6, 0.8]}]},
    {"id": "words", "components": [{"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1],
      "anchored_position": [40, -40], "size": [500, 160]}, {"type": "Text", "text": "GL ES", "font_size": 90,
      "color": [1, 0.9, 0.2, 1], "alignment": "MiddleCenter"}]}
  ]}
]})";

constexpr int kWidth = 320, kHeight = 180;

struct Difference {
  double mean = 0;        // mean absolute difference per channel, 0..255
  double far_share = 0;   // share of pixels where a channel differs by more than 24
};

Difference compare(const RgbaImage& a, const RgbaImage& b) {
  Difference d;
  size_t far = 0;
  const size_t pixels = a.pixels.size() / 4;
  for (size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int delta = std::abs(int(a.pixels[i * 4 + c]) - int(b.pixels[i * 4 + c]));
      d.mean += delta;
      worst = std::max(worst, delta);
    }
    if (worst > 24) ++far;
  }
  d.mean /= double(pixels * 3);
  d.far_share = double(far) / double(pixels);
  return d;
}

// How much the picture varies: a blank or one-colour frame would compare equal to anything.
double spread(const RgbaImage& img) {
  double sum = 0, squares = 0;
  const size_t pixels = img.pixels.size() / 4;
  for (size_t i = 0; i < pixels; ++i) {
    const double l = 0.3 * img.pixels[i * 4] + 0.59 * img.pixels[i * 4 + 1] + 0.11 * img.pixels[i * 4 + 2];
    sum += l;
    squares += l * l;
  }
  const double mean = sum / double(pixels);
  return std::sqrt(squares / double(pixels) - mean * mean);
}

class GlEsPicture : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!window_ready()) return;
    fs::create_directories(content_ / "models");
    fs::copy_file(GAME_SOURCE_DIR "/tests/engine/model/data/strip.glb", content_ / "models/strip.glb");
    tw_.set_content_dir(content_.path().string());
    Input::install(tw_.world());
    UserInterface::install(tw_.world());
    ASSERT_TRUE(tw_.load(kScene).empty());
    RenderQuality everything;  // shadows, bloom, vignette and grain at full size
    tw_.world().add_service(std::make_unique<QualitySettings>(std::vector<QualityLevel>{{"highest", false, everything}}, 0));
  }

  RgbaImage shot(GlApi api) {
    ViewerOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.sound = false;
    o.flashlight = false;
    o.gl = api;
    return testing_support::draw_frames(tw_.world(), o);
  }

  engine::testing::TempFolder content_;
  testing_support::TestWorld tw_;
};

TEST_F(GlEsPicture, TheSameFrameUnderGlEsAndDesktopGlIsTheSamePicture) {
  const RgbaImage desktop = shot(GlApi::Desktop);
  EXPECT_TRUE(tw_.log.contains_substring("Viewer: OpenGL ")) << "desktop GL first";
  EXPECT_FALSE(tw_.log.contains_substring("OpenGL ES")) << "desktop GL first";
  tw_.log.clear();
  const RgbaImage es = shot(GlApi::Es);
  ASSERT_TRUE(tw_.log.contains_substring("Viewer: OpenGL ES 3")) << "the second frame was drawn by GL ES";
  EXPECT_EQ(tw_.log.count_level(LogLevel::Warning), 0) << "Mesa's GL ES renders half floats: no fallback";
  ASSERT_EQ(desktop.width, kWidth);
  ASSERT_EQ(es.width, kWidth);
  ASSERT_EQ(es.height, kHeight);
  EXPECT_GT(spread(desktop), 20.0) << "the frame shows something to compare";
  const Difference d = compare(desktop, es);
  RecordProperty("mean_difference", std::to_string(d.mean));
  RecordProperty("visibly_different_share", std::to_string(d.far_share));
  EXPECT_LT(d.mean, 1.5) << "on average the pictures agree";
  EXPECT_LT(d.far_share, 0.005) << "hardly a pixel differs visibly";
}

}  // namespace
