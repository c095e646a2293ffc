// Light effects: the flicker's range and its own noise row per light, the blinking lamps'
// half-second draws applied every frame to material glow and the component's own light, and
// missing pieces said once.
#include "game/camera/light_effects.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/scene_object.h"
#include "engine/math/noise.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "support/test_world.h"

using namespace engine;
using game::Blinking_light;
using game::Lightflicker;

namespace {

// Lamp A keeps the default range, a base of 0.5 plus up to 2, while lamp B is narrowed to 1 to
// 1.5. The expected value is recomputed from the light's own random row and the world's time after
// the frame. The clamp is needed because Perlin noise can leave 0 to 1 slightly, which would push
// the intensity out of its range.
TEST(Lightflicker, FollowsItsOwnRowOfNoiseBetweenTheTwoIntensities) {
  testing_support::TestWorld tw(0.05f);
  Light& a = tw.make("Lamp A").add_component<Light>();
  Light& b = tw.make("Lamp B").add_component<Light>();
  auto& fa = a.object().add_component<Lightflicker>();
  auto& fb = b.object().add_component<Lightflicker>();
  fb.minFlickerIntensity = 1.0f;
  fb.maxFlickerIntensity = 1.5f;
  bool differed = false;
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) {
    tw.frame();
    const auto t = float(tw->time().time);
    EXPECT_FLOAT_EQ(a.intensity, 0.5f + std::clamp(perlin_noise(fa.randomintensity, t), 0.0f, 1.0f) * 2.0f);
    EXPECT_GE(b.intensity, 1.0f);
    EXPECT_LE(b.intensity, 1.5f);
    // Undoes each lamp's range to get back the noise value: A at 1.5 and B at 1.25 both give 0.5.
    // If the two shared a row, these values would agree in every frame, so one clear difference is
    // enough.
    differed |= std::abs((a.intensity - 0.5f) / 2.0f - (b.intensity - 1.0f) / 0.5f) > 1e-3f;
    seen.insert(a.intensity);
  }
  EXPECT_EQ(fa.mylight.get(), &a);
  EXPECT_GE(fa.randomintensity, 0.0f);
  EXPECT_LE(fa.randomintensity, 6.0f);
  EXPECT_NE(fa.randomintensity, fb.randomintensity);
  EXPECT_TRUE(differed);
  EXPECT_GT(seen.size(), 100u);  // it moves
}

TEST(Lightflicker, WithoutALightItSaysSoOnce) {
  testing_support::TestWorld tw;
  tw.make("Bare").add_component<Lightflicker>();
  tw.frames(5);
  EXPECT_EQ(tw.log.count("Lightflicker on 'Bare': no light on this object to flicker"), 1);
}

// The root carries the component and has its own bulb below it. The lamp stands outside that
// hierarchy, with its renderer on a child, so the entry in Emissions has to be searched downwards.
// The members are initialised in the order they are declared, so tw must stay first.
struct LampRig {
  testing_support::TestWorld tw{0.1f};
  SceneObject& root = tw.make("Lamps");
  Light& own = tw.make("Bulb", &root).add_component<Light>();
  Light& other = tw.make("Other").add_component<Light>();
  Renderer* shade = nullptr;
  Blinking_light* blink = nullptr;
  LampRig() {
    SceneObject& lamp = tw.make("Lamp");
    shade = &tw.make("Shade", &lamp).add_component<Renderer>();
    shade->set_shared_material(std::make_shared<Material>());
    blink = &root.add_component<Blinking_light>();
    blink->Emissions = {&lamp};
    blink->lights = {&other};  // replaced by the light in its own hierarchy
  }
  // Reads the state from the material and also checks that it is complete: white emission goes
  // with metallic 0, opaque black with metallic 1. A state applied by half fails here, whichever
  // test is asking.
  bool glowing() const {
    Material& m = *shade->material();
    const bool on = m.get_color("_EmissionColor") == glm::vec4(1, 1, 1, 1);
    EXPECT_EQ(m.get_float("_Metallic"), on ? 0.0f : 1.0f);
    if (!on) {
      EXPECT_EQ(m.get_color("_EmissionColor"), glm::vec4(0, 0, 0, 1));
    }
    return on;
  }
};

TEST(Blinking_light, DrawsAStateEveryHalfSecondAndAppliesItEveryFrame) {
  LampRig r;
  r.tw.frame();
  EXPECT_TRUE(r.glowing());  // state 0 at the start: on
  EXPECT_EQ(r.blink->lights[0].get(), &r.own);
  EXPECT_EQ(r.own.intensity, 1.0f);
  EXPECT_EQ(r.other.intensity, 1.0f);
  int changes = 0, draws = 0;
  int32_t last = r.blink->ran;
  // Starts at 2 because the first frame has already run above, which makes 300 frames in all.
  for (int frame = 2; frame <= 300; ++frame) {
    r.own.intensity = 0.5f;  // whatever others do, the state is applied again every frame
    r.tw.frame();
    // A draw resets the counter, so a value of exactly 0 after a frame marks one.
    if (r.blink->counter == 0.0f) ++draws;
    if (r.blink->ran != last) {
      ++changes;
      EXPECT_EQ(r.blink->counter, 0.0f) << "a change only comes with a draw";
    }
    last = r.blink->ran;
    EXPECT_EQ(r.glowing(), r.blink->ran == 0);
    EXPECT_EQ(r.own.intensity, r.blink->ran == 0 ? 1.0f : 0.0f);
  }
  // At 0.1 s a frame the fifth frame only reaches 0.5 and the sixth passes it. Draws therefore
  // fall on frames 6, 12 and so on up to 300, which makes 50.
  EXPECT_EQ(draws, 300 / 6);  // 0.6 s: the first frame with the counter past 0.5
  EXPECT_GT(changes, 5);
  EXPECT_LT(changes, draws);  // a draw may repeat the state
}

// The list is emptied before the first frame. The bulb of the own hierarchy takes the place of
// entries in the list, so with no entry it is never touched and keeps 0.3. Twenty frames cover
// three draws, enough for a repeated message to show.
TEST(Blinking_light, AnEmptyLightListSwitchesNoLightAndALampWithoutRendererIsSaidOnce) {
  LampRig r;
  r.blink->lights.clear();
  r.blink->Emissions.push_back(&r.tw.make("Unlit"));
  r.own.intensity = 0.3f;
  r.tw.frames(20);
  EXPECT_EQ(r.own.intensity, 0.3f);
  EXPECT_EQ(r.tw.log.count("Blinking_light on 'Lamps': an Emissions entry ('Unlit') has no renderer with a material"), 1);
}

}  // namespace
