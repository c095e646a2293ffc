// Animator parameters and layers, the damped float, and parameter-set files.
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/math/smooth.h"
#include "engine/anim/register_anim_types.h"
#include "engine/core/assets.h"
#include "engine/core/scene_object.h"
#include "engine/io/temp_folder.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// A parameter's id is its place in this list: AnimState 0, speed 1, jump 2, Attack 3, grounded 4.
// The tests below use ids 3 and 4 directly, so adding or moving an entry changes what they
// address. "jump" has no default and starts false.
constexpr const char* kNpc = R"({
  "parameters": [
    {"name": "AnimState", "type": "int", "default": 2},
    {"name": "speed", "type": "float", "default": 0.5},
    {"name": "jump", "type": "bool"},
    {"name": "Attack", "type": "trigger"},
    {"name": "grounded", "type": "bool", "default": true}
  ],
  "layers": 2
})";

// EXPECT is used because gtest's ASSERT macros can't return from a function with a result, which
// is why the null check follows. The path is stored on the set because the warnings checked below
// quote it.
std::shared_ptr<AnimatorParameterSet> npc_set(const std::string& path = "animators/npc.json") {
  std::string error;
  auto set = AnimatorParameterSet::parse(kNpc, path, error);
  EXPECT_TRUE(set) << error;
  if (set) set->path = path;
  return set;
}

TEST(SmoothDamp, OneStepAtATimeAsTheClosedForm) {
  // omega = 20, x = 2, k = 1 / 6.8 for a damp time of 0.1 s and a step of 0.1 s.
  float velocity = 0;
  // Start and target are 1 apart. The distance is -1 and the velocity term (0 + 20 * -1) * 0.1 is
  // -2, so the new value is 1 + (-1 - 2) / 6.8, about 0.5588, and the velocity is 20 * 2 / 6.8,
  // about 5.88.
  float x = smooth_towards(0.0f, 1.0f, velocity, 0.1f, 0.1f);
  EXPECT_NEAR(x, 1.0f - 3.0f / 6.8f, 1e-6f);
  EXPECT_NEAR(velocity, 40.0f / 6.8f, 1e-5f);
  // The velocity is passed by reference and carries over from the first step. With 5.88 going in,
  // the distance is -0.4412 and the velocity term -0.2941, which gives 1 - 0.7353 / 6.8 = 0.89187.
  // Starting again from rest would give another number.
  x = smooth_towards(x, 1.0f, velocity, 0.1f, 0.1f);
  EXPECT_NEAR(x, 0.8918685f, 1e-6f);
  EXPECT_NEAR(velocity, 1.7301038f, 1e-5f);
}

TEST(SmoothDamp, GuardsAndOvershoot) {
  float velocity = 3;
  // A step of zero or less must change neither the value nor the velocity, so motion goes on
  // unharmed once time runs again.
  for (float dt : {0.0f, -0.1f}) {
    EXPECT_EQ(smooth_towards(0.25f, 1.0f, velocity, 0.1f, dt), 0.25f);
    EXPECT_EQ(velocity, 3.0f);
  }
  // Carried past the target by its velocity: held on it, at rest.
  velocity = 50;
  // Without the clamp this step would land near 3.56: the velocity of 50 adds about 4.99 to a
  // distance of -0.01, scaled by k of about 0.513. The velocity must drop to zero as well, or the
  // next step would leave the target again.
  EXPECT_EQ(smooth_towards(0.99f, 1.0f, velocity, 0.3f, 0.1f), 1.0f);
  EXPECT_EQ(velocity, 0.0f);
  // The same case mirrored: what counts as past the target depends on the direction of approach,
  // so a plain "greater than" test would miss this one.
  velocity = -50;
  EXPECT_EQ(smooth_towards(-0.99f, -1.0f, velocity, 0.3f, 0.1f), -1.0f);
  // A damp time of zero is read as 1e-4 s: all but there in one step.
  velocity = 0;
  EXPECT_NEAR(smooth_towards(0.0f, 1.0f, velocity, 0.0f, 0.1f), 1.0f, 1e-5f);
}

class AnimatorValues : public ::testing::Test {
 protected:
  // The types are registered before the component is added. The members below are initialised
  // before this body runs, in the order they are declared, so the world and the parameter set
  // already exist here and the pointer set here isn't overwritten by its nullptr initialiser.
  AnimatorValues() {
    register_anim_types();
    animator = &tw.make("head").add_component<Animator>();
    animator->set_controller(set);
  }
  TestWorld tw;
  std::shared_ptr<AnimatorParameterSet> set = npc_set();
  Animator* animator = nullptr;
};

// Reads the defaults from the file first, then writes one value of each plain type, by name and by
// id. The final count makes sure that no valid access logs a warning.
TEST_F(AnimatorValues, DefaultsAndEachType) {
  EXPECT_EQ(animator->parameter_count(), 5);
  EXPECT_EQ(animator->get_int("AnimState"), 2);
  EXPECT_EQ(animator->get_float("speed"), 0.5f);
  EXPECT_FALSE(animator->get_bool("jump"));
  EXPECT_TRUE(animator->get_bool("grounded"));
  animator->set_int("AnimState", -7);
  animator->set_float("speed", 3.5f);
  animator->set_bool("jump", true);
  animator->set_bool(4, false);  // "grounded" by id
  EXPECT_EQ(animator->get_int("AnimState"), -7);
  EXPECT_EQ(animator->get_float("speed"), 3.5f);
  EXPECT_TRUE(animator->get_bool("jump"));
  EXPECT_FALSE(animator->get_bool("grounded"));
  EXPECT_EQ(tw.log.count_level(LogLevel::Warning), 0);
}

// get_trigger only looks, while consume_trigger reports whether the trigger was set and clears it
// in the same call. A reset before the read therefore leaves nothing to consume.
TEST_F(AnimatorValues, TriggersSetResetAndConsumed) {
  EXPECT_FALSE(animator->get_trigger("Attack"));
  animator->set_trigger("Attack");
  EXPECT_TRUE(animator->get_trigger("Attack"));
  animator->reset_trigger("Attack");
  EXPECT_FALSE(animator->consume_trigger("Attack"));
  animator->set_trigger("Attack");
  EXPECT_TRUE(animator->consume_trigger("Attack"));
  EXPECT_FALSE(animator->get_trigger("Attack"));
}

TEST_F(AnimatorValues, DampedFloatConvergesStepByStep) {
  // A fixed step of 0.1 s, whatever the frame time, as the player's controller passes it.
  float expected = 0.5f;
  float velocity = 0;
  for (int i = 0; i < 40; ++i) {
    // The arguments after the name are the target, the damp time and the step. The caller holds no
    // velocity, so the animator has to keep one for the parameter between calls; the local
    // velocity below mirrors it.
    animator->set_float("speed", 2.0f, 0.3f, 0.1f);
    expected = smooth_towards(expected, 2.0f, velocity, 0.3f, 0.1f);
    // Exact equality is meant: both sides must do the same float arithmetic from the same state,
    // so a velocity lost between calls shows up by the second step.
    ASSERT_EQ(animator->get_float("speed"), expected) << "step " << i;
    ASSERT_LE(expected, 2.0f);
  }
  EXPECT_NEAR(animator->get_float("speed"), 2.0f, 1e-3f);
  // The first step moves by the closed form's amount.
  animator->set_float("speed", 0.0f);
  // From 0 towards 1 with 0.1 for both times, so the figures are those of the first SmoothDamp
  // step: 1 - 3 / 6.8, about 0.559.
  animator->set_float("speed", 1.0f, 0.1f, 0.1f);
  EXPECT_NEAR(animator->get_float("speed"), 1.0f - 3.0f / 6.8f, 1e-6f);
  // No damp time, or a step of nothing: as the guards say.
  animator->set_float("speed", 4.0f, 0.0f, 0.1f);
  // With no damp time the value must be exactly 4, not merely close to it.
  EXPECT_EQ(animator->get_float("speed"), 4.0f);
  animator->set_float("speed", 9.0f, 0.3f, 0.0f);
  // A step of zero leaves the value at 4 although the target is now 9.
  EXPECT_EQ(animator->get_float("speed"), 4.0f);
}

TEST_F(AnimatorValues, UnknownNamesIdsAndTypeMismatchesWarnOncePerName) {
  // Three rounds of the same mistakes: a count of 1 in the log then proves that a repeated mistake
  // stays quiet, which matters for calls made in every frame.
  for (int i = 0; i < 3; ++i) {
    animator->set_bool("Jump", true);  // names are exact
    // Reading an unknown name gives false and shares its warning with the failed write above, so
    // "Jump" is logged once and not twice.
    EXPECT_FALSE(animator->get_bool("Jump"));
    animator->set_float("jump", 1.0f);
    animator->set_bool(3, true);  // "Attack" is a trigger
    animator->set_bool(9, true);
    animator->set_bool(-1, true);
  }
  EXPECT_EQ(tw.log.count("Animator on 'head': no parameter 'Jump' in 'animators/npc.json'"), 1);
  EXPECT_EQ(tw.log.count("Animator on 'head': parameter 'jump' is a bool, not a float"), 1);
  EXPECT_EQ(tw.log.count("Animator on 'head': parameter 3 ('Attack') is a trigger, not a bool"), 1);
  EXPECT_EQ(tw.log.count("Animator on 'head': no parameter with id 9 (there are 5)"), 1);
  EXPECT_EQ(tw.log.count("Animator on 'head': no parameter with id -1 (there are 5)"), 1);
  // Five different mistakes, five warnings: an unknown name, a wrong type by name, a wrong type by
  // id, an id past the end and a negative id.
  EXPECT_EQ(tw.log.count_level(LogLevel::Warning), 5);
  // A refused write must not be converted and stored: neither the bool write to the trigger nor
  // the float write to the bool leaves a trace.
  EXPECT_FALSE(animator->get_trigger("Attack"));
  EXPECT_FALSE(animator->get_bool("jump"));
}

TEST_F(AnimatorValues, LayerWeightsByIndex) {
  EXPECT_EQ(animator->layer_count(), 2);
  // The first layer starts at full weight and the second at none, so an added layer has no say
  // until its weight is raised.
  EXPECT_EQ(animator->layer_weight(0), 1.0f);
  EXPECT_EQ(animator->layer_weight(1), 0.0f);
  animator->set_layer_weight(1, 1.0f);
  EXPECT_EQ(animator->layer_weight(1), 1.0f);
  // Weights are clamped to 1 at the top: 7 reads back as 1 and is not refused.
  animator->set_layer_weight(1, 7.0f);
  EXPECT_EQ(animator->layer_weight(1), 1.0f);
  // With two layers, index 2 is the first one past the end. Writing there does nothing, reading
  // gives 0, and all four calls together log one warning.
  for (int i = 0; i < 3; ++i) animator->set_layer_weight(2, 1.0f);
  EXPECT_EQ(animator->layer_weight(2), 0.0f);
  EXPECT_EQ(tw.log.count("Animator on 'head': no layer 2 (there are 2)"), 1);
}

TEST_F(AnimatorValues, SwappingTheParameterSetByIdentity) {
  animator->set_int("AnimState", 9);
  // Sets are compared by pointer. Installing the one already in place must not reset anything, so
  // the 9 survives.
  animator->set_controller(set);  // the same set: values stay
  EXPECT_EQ(animator->get_int("AnimState"), 9);
  // Parsed from the same text but a different object, so it counts as a change and AnimState goes
  // back to its default of 2.
  auto swim = npc_set("animators/swim.json");  // equal content, another set
  animator->set_controller(swim);
  EXPECT_EQ(animator->controller(), swim);
  EXPECT_NE(animator->controller(), set);
  EXPECT_EQ(animator->get_int("AnimState"), 2);
  // Without a set there are no layers and no parameters. Calls stay possible but warn, with a text
  // that names the absent set in place of a path.
  animator->set_controller(nullptr);
  EXPECT_EQ(animator->layer_count(), 0);
  animator->set_int("AnimState", 1);
  EXPECT_EQ(tw.log.count("Animator on 'head': no parameter 'AnimState' (no parameter set is installed)"), 1);
}

TEST(AnimatorParameterFile, LoadsThroughTheAssetTable) {
  register_anim_types();
  testing::TempFolder content;
  std::filesystem::create_directories(content.path() / "animators");
  // The file is written under the content root, and the asset is asked for by its path relative to
  // that root.
  testing::write_text(content / "animators/npc.json", kNpc);
  Assets assets(content.path().string());
  std::string error;
  auto h = assets.load("animator", "animators/npc.json", error);
  ASSERT_TRUE(h) << error;
  // The handle's pointer has lost its type, so this cast is only right because the kind "animator"
  // was asked for above.
  auto set = std::static_pointer_cast<AnimatorParameterSet>(h->ptr);
  EXPECT_EQ(set->path, "animators/npc.json");
  EXPECT_EQ(set->layer_count(), 2);
  // find returns the place in the list, which is the id, or -1. The match is exact in case, as
  // "attack" shows.
  EXPECT_EQ(set->find("Attack"), 3);
  EXPECT_EQ(set->parameters()[3].type, AnimatorParameterType::Trigger);
  EXPECT_EQ(set->find("attack"), -1);
  std::string none_error;
  // Both members are optional: an empty object is a valid set with one layer and no parameters.
  auto empty = AnimatorParameterSet::parse("{}", "e.json", none_error);
  ASSERT_TRUE(empty) << none_error;
  EXPECT_EQ(empty->layer_count(), 1);
  EXPECT_TRUE(empty->parameters().empty());
}

TEST(AnimatorParameterFile, BadDataSaysWhatAndWhere) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each message starts with the file, then the JSON pointer of the offending member, such as
  // /parameters/1/name for the second entry's name, and is compared whole. 3000000000 is refused
  // because the largest 32-bit int is 2147483647.
  const Case cases[] = {
      {"[1]", "a.json: a parameter set holds an object with \"parameters\" and \"layers\""},
      {"{\"params\": []}", "a.json:/params: unknown member (a parameter set has \"parameters\", \"layers\", \"states\" and \"anyState\")"},
      {"{\"layers\": 0}", "a.json:/layers: the layer count is a whole number from 1 to 32, found 0"},
      {"{\"parameters\": {}}", "a.json:/parameters: expected a list of parameters"},
      {R"({"parameters": [{"type": "int"}]})", "a.json:/parameters/0/name: a parameter needs a non-empty name"},
      {R"({"parameters": [{"name": "a", "type": "double"}]})", "a.json:/parameters/0/type: the type is one of int, float, bool, trigger, found \"double\""},
      {R"({"parameters": [{"name": "a"}]})", "a.json:/parameters/0/type: the type is one of int, float, bool, trigger"},
      {R"({"parameters": [{"name": "a", "type": "int"}, {"name": "a", "type": "bool"}]})", "a.json:/parameters/1/name: parameter 'a' is listed twice"},
      {R"({"parameters": [{"name": "a", "type": "int", "default": 1.5}]})", "a.json:/parameters/0/default: an int default is a whole number in the 32-bit range, found 1.5"},
      {R"({"parameters": [{"name": "a", "type": "int", "default": 3000000000}]})", "a.json:/parameters/0/default: an int default is a whole number in the 32-bit range, found 3000000000"},
      {R"({"parameters": [{"name": "a", "type": "float", "default": "x"}]})", "a.json:/parameters/0/default: a float default is a finite number, found \"x\""},
      {R"({"parameters": [{"name": "a", "type": "trigger", "default": 1}]})", "a.json:/parameters/0/default: a trigger default is true or false, found 1"},
      {R"({"parameters": [{"name": "a", "type": "bool", "value": true}]})", "a.json:/parameters/0/value: unknown member (a parameter has \"name\", \"type\" and \"default\")"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AnimatorParameterSet::parse(c.text, "a.json", error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  std::string error;
  EXPECT_FALSE(AnimatorParameterSet::parse("{", "a.json", error));
  // Only the start is compared, as what follows the line number is not pinned here.
  EXPECT_EQ(error.rfind("a.json: not JSON: line ", 0), 0u) << error;
}

}  // namespace
}  // namespace engine
