// Light, shadow and atmosphere in pictures: a lamp's box throws a shadow on the floor, the
// lowest quality level draws no shadow and a different picture from the highest, and fog
// sinks a far wall into its colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/app/quality.h"
#include "engine/input/input.h"
#include "engine/ui/user_interface.h"
#include "engine/viewer/viewer.h"
#include "engine/viewer/viewer_hooks.h"
#include "support/test_world.h"
#include "support/window_test.h"

using namespace engine;

namespace {

// The camera looks down at a floor from 6 m back; a spot light high on the right shines down
// past a box, so the box's shadow falls to the picture's left of it. A far wall closes the view.
constexpr const char* kScene = R"({"format": 1, "objects": [
  {"id": "camera", "position": [0, 4, -6], "rotation": [35, 0, 0], "components": [{"type": "Camera", "main": true}]},
  {"id": "lamp", "position": [3, 5, 0], "rotation": [50, -90, 0],
   "components": [{"type": "Light", "lightType": "spot", "range": 20, "spot_angle": 90, "intensity": 2}]},
  {"id": "floor", "scale": [20, 1, 20], "components": [{"type": "Renderer", "mesh": "plane"}]},
  {"id": "box", "position": [0, 0.75, 0], "scale": [1.5, 1.5, 1.5], "components": [{"type": "Renderer"}]},
  {"id": "far", "position": [0, 2, 40], "scale": [80, 20, 0.5], "components": [{"type": "Renderer"}]},
  {"id": "far_lamp", "position": [0, 4, 34], "components": [{"type": "Light", "range": 14, "intensity": 3}]}
]})";

constexpr int kWidth = 320, kHeight = 180;

float luma(const RgbaImage& img, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = img.pixels.data() + (size_t(y) * size_t(img.width) + size_t(x)) * 4;
      sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    }
  }
  return float(sum / double((x1 - x0) * (y1 - y0)));
}

RenderQuality lowest() {
  RenderQuality q;
  q.shadow_resolution = 0;
  q.bloom = false;
  q.post_effects = false;
  q.render_scale = 0.5f;
  return q;
}

RenderQuality highest_without_grain() {
  RenderQuality q;  // every shadow, full size; grain and vignette off so regions compare cleanly
  q.post_effects = false;
  return q;
}

class SceneLighting : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!window_ready()) return;
    Input::install(tw_.world());
    UserInterface::install(tw_.world());
    ASSERT_TRUE(tw_.load(kScene).empty());
    quality_ = &tw_.world().add_service(std::make_unique<QualitySettings>(
        std::vector<QualityLevel>{{"lowest", false, lowest()}, {"highest", false, highest_without_grain()}}, 1));
  }

  RgbaImage shot(int level) {
    quality_->set_quality_level(level);
    ViewerOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.sound = false;
    o.flashlight = false;
    return testing_support::draw_frames(tw_.world(), o);
  }

  testing_support::TestWorld tw_;
  QualitySettings* quality_ = nullptr;
};

// The box stands in the middle; its shadow lies on the floor to the picture's left of it,
// the lit floor to its right. The far wall has a lamp of its own.
constexpr int kShadowX0 = 115, kShadowX1 = 150, kLitX0 = 190, kLitX1 = 225, kFloorY0 = 82, kFloorY1 = 95;

TEST_F(SceneLighting, ALitBoxThrowsAShadowOnTheFloorAtHighQualityOnly) {
  const RgbaImage high = shot(1);
  ASSERT_EQ(high.width, kWidth);
  const float shadowed = luma(high, kShadowX0, kFloorY0, kShadowX1, kFloorY1);
  const float lit = luma(high, kLitX0, kFloorY0, kLitX1, kFloorY1);
  EXPECT_LT(shadowed, lit * 0.6f) << "the floor behind the box is darker than beside it";

  const RgbaImage low = shot(0);
  ASSERT_EQ(low.width, kWidth);  // drawn at half size, shown at full size
  const float low_shadowed = luma(low, kShadowX0, kFloorY0, kShadowX1, kFloorY1);
  const float low_lit = luma(low, kLitX0, kFloorY0, kLitX1, kFloorY1);
  EXPECT_GT(low_shadowed, low_lit * 0.6f) << "no shadows at the lowest level";
  EXPECT_GT(std::abs(low_shadowed - shadowed), 10.0f) << "the levels differ where the shadow falls";
}

TEST_F(SceneLighting, FogSinksTheFarWallIntoItsColour) {
  ViewerHooks& hooks = ViewerHooks::install(tw_.world());
  hooks.set_fog({{0.0f, 0.0f, 0.0f}, 0.0f});
  const RgbaImage clear = shot(1);
  hooks.set_fog({{0.0f, 0.0f, 0.0f}, 0.06f});
  const RgbaImage foggy = shot(1);
  // The far wall fills the top rows, 40 m away; the near floor sits at the bottom.
  const float far_clear = luma(clear, 100, 5, 220, 25), far_foggy = luma(foggy, 100, 5, 220, 25);
  EXPECT_GT(far_clear, 40.0f) << "the wall glows without fog";
  EXPECT_LT(far_foggy, far_clear * 0.3f) << "fog hides what is far";
  const float near_clear = luma(clear, kLitX0, 160, kLitX1, 178), near_foggy = luma(foggy, kLitX0, 160, kLitX1, 178);
  EXPECT_GT(near_foggy, near_clear * 0.6f) << "what is near stays readable";
}

}  // namespace
