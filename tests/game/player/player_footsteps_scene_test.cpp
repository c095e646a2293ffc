// The player's footsteps in the kit's small level: a step every stride while walking, each
// clip from the set of the floor under the feet, the default set where a floor names none.
#include "game/player/player_footsteps.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/physics/surface.h"
#include "game/kit/kit_test_level.h"
#include "game/player/register_player_types.h"

namespace kit_test {
namespace {

std::shared_ptr<AudioClip> step_clip(const std::string& name) {
  return std::make_shared<AudioClip>(name, 8000, 1, std::vector<int16_t>(800, 1000));
}

struct FootstepsLevel : KitLevel {
  game::PlayerFootsteps* steps = nullptr;
  FootstepsLevel() {
    game::register_player_types();
    // Slabs on the plain floor, their tops just above it: planks, then stone, then the plain
    // floor (no surface) from z = 10 on.
    box("Planks", {0, -0.03f, 4}, {4, 0.1f, 12}).object().add_component<Surface>().material = "planks";
    box("Stone", {0, -0.03f, 12.5f}, {4, 0.1f, 5}).object().add_component<Surface>().material = "stone";
    player->add_component<AudioSource>();  // the kit player's, as in the levels
    steps = &player->add_component<game::PlayerFootsteps>();
    steps->clips = {step_clip("planks_1"), step_clip("planks_2"), step_clip("stone_1"), step_clip("concrete_1"),
                    step_clip("concrete_2")};
  }
};

TEST(PlayerFootsteps, EachStepPlaysTheSetOfTheFloorUnderIt) {
  FootstepsLevel level;
  ASSERT_TRUE(level.steps->source);
  EXPECT_NE(level.steps->source.get(), level.player->get_component<AudioSource>());  // the kit player's stays first
  level.play_script(R"({"format": 1, "events": [{"at": 1.0, "key_down": "w"}, {"at": 5.5, "key_up": "w"}]})");
  std::map<uint64_t, std::pair<float, std::string>> heard;  // by voice serial: where, which clip
  while (level.tw->time().time < 7.0) {
    level.tw.frame();
    for (const AudioSource::Voice& v : level.steps->source->one_shots()) {
      heard.try_emplace(v.serial, level.player->transform().position().z, v.clip->name);
    }
    if (level.tw->time().time < 1.0) {
      EXPECT_TRUE(heard.empty()) << "a step while standing still";
    }
  }
  ASSERT_GT(heard.size(), 8u);
  std::map<std::string, int> sets;
  float last_z = -1;
  for (const auto& [serial, step] : heard) {
    const auto& [z, clip] = step;
    const std::string set = clip.substr(0, clip.rfind('_'));
    ++sets[set];
    SCOPED_TRACE("a step at z = " + std::to_string(z) + ": " + clip);
    if (z < 9.5f) {
      EXPECT_EQ(set, "planks");
    }
    if (z > 10.5f && z < 14.5f) {
      EXPECT_EQ(set, "stone");
    }
    if (z > 15.5f) {
      EXPECT_EQ(set, "concrete");  // the floor names no surface: the default's steps
    }
    // A walk at 4 m/s strides 0.9 + 0.18 x 4 = 1.62 m.
    if (last_z >= 0) {
      EXPECT_NEAR(z - last_z, 1.62f, 0.2f);
    }
    last_z = z;
  }
  EXPECT_EQ(sets.size(), 3u);
  EXPECT_EQ(level.steps->lastSurface, "concrete");
}

TEST(PlayerFootsteps, PicksWithoutRepeatingAndFallsBackToTheDefaultSet) {
  FootstepsLevel level;
  level.tw.frame();
  auto name = [&](const std::string& surface) {
    const auto c = level.steps->next_clip(surface);
    return c ? c->name : std::string("none");
  };
  std::string before = name("planks");
  for (int i = 0; i < 20; ++i) {
    const std::string now = name("planks");
    EXPECT_NE(now, before);
    EXPECT_EQ(now.rfind("planks_", 0), 0u);
    before = now;
  }
  EXPECT_EQ(name("stone"), "stone_1");
  EXPECT_EQ(name("carpet").rfind("concrete_", 0), 0u);
  EXPECT_EQ(name("").rfind("concrete_", 0), 0u);
  level.steps->defaultSurface = "nothing";
  EXPECT_EQ(name("carpet"), "none");
  EXPECT_EQ(game::PlayerFootsteps::surface_of(*step_clip("rusted_metal_3")), "rusted_metal");
  EXPECT_EQ(game::PlayerFootsteps::surface_of(*step_clip("gravel")), "gravel");
}

}  // namespace
}  // namespace kit_test
