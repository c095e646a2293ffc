// The image's alpha cross-fade over game time, over real time, replaced mid-way, and set at once.
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/scene_object.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.1f;

TEST(Image, CrossFadeFollowsGameTimeOrRealTime) {
  struct Row {
    const char* name;
    float time_scale;
    bool ignore_time_scale;
    std::vector<float> after_each_frame;  // fade from 1 to 0 over 0.5 s
  };
  const std::vector<Row> rows{
      {"game time", 1.0f, false, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f}},
      {"game time at half speed", 0.5f, false, {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f}},
      {"game time while paused", 0.0f, false, {1.0f, 1.0f, 1.0f}},
      {"real time while paused", 0.0f, true, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f}},
  };
  for (const Row& r : rows) {
    testing_support::TestWorld tw{kFrame};
    Image& image = tw.make("overlay").add_component<Image>();
    tw.frame();
    tw->time().time_scale = r.time_scale;
    EXPECT_EQ(image.rendered_alpha(), 1.0f) << r.name;
    image.cross_fade_alpha(0.0f, 0.5f, r.ignore_time_scale);
    EXPECT_EQ(image.rendered_alpha(), 1.0f) << r.name;  // no time has passed yet
    for (size_t i = 0; i < r.after_each_frame.size(); ++i) {
      tw.frame();
      EXPECT_NEAR(image.rendered_alpha(), r.after_each_frame[i], 1e-5f) << r.name << ", frame " << i + 1;
    }
  }
}

TEST(Image, ANewFadeReplacesTheRunningOneFromWhereItGot) {
  testing_support::TestWorld tw{kFrame};
  Image& image = tw.make("overlay").add_component<Image>();
  image.color.a = 0.5f;
  image.cross_fade_alpha(0.0f, 1.0f, false);
  tw.frames(2);
  EXPECT_NEAR(image.rendered_alpha(), 0.8f, 1e-5f);
  EXPECT_NEAR(image.drawn_alpha(), 0.4f, 1e-5f);  // on top of the colour's own alpha
  image.cross_fade_alpha(1.0f, 0.2f, false);
  EXPECT_NEAR(image.rendered_alpha(), 0.8f, 1e-5f);
  tw.frame();
  EXPECT_NEAR(image.rendered_alpha(), 0.9f, 1e-5f);
  EXPECT_TRUE(image.fading());
  tw.frames(3);
  EXPECT_FLOAT_EQ(image.rendered_alpha(), 1.0f);  // the first fade is gone for good
  EXPECT_FALSE(image.fading());
}

TEST(Image, ZeroDurationSetsAtOnceAndBadTargetsAreHandled) {
  testing_support::TestWorld tw{kFrame};
  Image& image = tw.make("overlay").add_component<Image>();
  image.cross_fade_alpha(0.0f, 5.0f, false);
  tw.frame();
  image.cross_fade_alpha(0.25f, 0.0f, true);  // also stops the running fade
  EXPECT_EQ(image.rendered_alpha(), 0.25f);
  EXPECT_FALSE(image.fading());
  image.cross_fade_alpha(3.0f, -1.0f, false);  // beyond full: clamped
  EXPECT_EQ(image.rendered_alpha(), 1.0f);
  for (int i = 0; i < 3; ++i) image.cross_fade_alpha(std::numeric_limits<float>::quiet_NaN(), 0.5f, false);
  EXPECT_EQ(image.rendered_alpha(), 1.0f);
  EXPECT_EQ(tw.log.count_level(LogLevel::Error), 1);
}

// A fade asked for before the frame's work (in the start pass) still starts at that frame's
// time, and one renewed every frame keeps closing the gap from where it got to.
class PainOverlay : public Component {
  GAME_COMPONENT(PainOverlay)

 public:
  Image* image = nullptr;
  std::vector<float> seen;

 protected:
  void on_start() override { image->cross_fade_alpha(0.0f, 0.5f, false); }
  void on_frame() override {
    seen.push_back(image->rendered_alpha());
    if (world().time().frame >= 3) image->cross_fade_alpha(1.0f, 0.5f, false);
  }
};

TEST(Image, FadeStartedInTheStartPassAndRenewedEveryFrame) {
  testing_support::TestWorld tw{kFrame};
  SceneObject& o = tw.make("overlay");
  Image& image = o.add_component<Image>();
  auto& pain = o.add_component<PainOverlay>();
  pain.image = &image;
  tw.frames(5);
  // 1, 0.8, 0.6; then towards 1 by a fifth of the gap each frame: 0.68, 0.744.
  const std::vector<float> expected{1.0f, 0.8f, 0.6f, 0.68f, 0.744f};
  ASSERT_EQ(pain.seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(pain.seen[i], expected[i], 1e-5f) << i;
}

}  // namespace
