// The walls between a source and the listener, and the room around the listener, found with
// rays against a small level built in code.
#include "engine/audio/audio_acoustics.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/surface.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing_support::TestWorld;

class Walls : public ::testing::Test {
 protected:
  // The physics service goes into the world before any wall is made.
  void SetUp() override { physics = &Physics::install(tw.world()); }
  // A box collider with no rigidbody, which makes it static and so a wall to the acoustics. The
  // object is returned so that a test can add parts to it.
  SceneObject& wall(const std::string& name, glm::vec3 centre, glm::vec3 size) {
    SceneObject& o = tw.make(name);
    o.transform().set_position(centre);
    o.add_component<BoxCollider>().set_size(size);
    return o;
  }
  // A closed box room: floor, four walls, and a ceiling only when asked.
  void room(float width, float depth, float height, bool ceiling) {
    // The floor is 1 m thick and centred at -0.5, so its top lies at y = 0. It reaches 1 m past
    // the room on each side, under the walls.
    wall("floor", {0, -0.5f, 0}, {width + 2, 1, depth + 2});
    // Each wall is pushed out by half its thickness so that the inner face lies on the room's
    // edge: for a width of 8 the centre is at -4.5 and the face at -4.
    wall("west", {-width / 2 - 0.5f, height / 2, 0}, {1, height, depth});
    wall("east", {width / 2 + 0.5f, height / 2, 0}, {1, height, depth});
    wall("south", {0, height / 2, -depth / 2 - 0.5f}, {width, height, 1});
    wall("north", {0, height / 2, depth / 2 + 0.5f}, {width, height, 1});
    if (ceiling) wall("ceiling", {0, height + 0.5f, 0}, {width + 2, 1, depth + 2});
  }
  TestWorld tw;
  Physics* physics = nullptr;
};

TEST_F(Walls, CountsTheStaticWallsBetweenListenerAndSource) {
  const glm::vec3 ear{0, 1.7f, 0}, source{0, 1.7f, 10};
  EXPECT_EQ(count_occluders(*physics, ear, source, nullptr), 0);
  wall("behind", {0, 1.7f, 12}, {4, 4, 0.5f});  // beyond the source: not between
  EXPECT_EQ(count_occluders(*physics, ear, source, nullptr), 0);
  wall("first", {0, 1.7f, 4}, {4, 4, 0.5f});
  EXPECT_EQ(count_occluders(*physics, ear, source, nullptr), 1);
  wall("second", {0, 1.7f, 7}, {4, 4, 0.5f});
  EXPECT_EQ(count_occluders(*physics, ear, source, nullptr), 2);
  wall("third", {0, 1.7f, 8.5f}, {4, 4, 0.5f});
  // With three walls between, the count is kMaxOccluders. The muffling stops growing at the same
  // number.
  EXPECT_EQ(count_occluders(*physics, ear, source, nullptr), kMaxOccluders);
}

TEST_F(Walls, MovingBodiesTheSourcesOwnShapeAndWhatItRestsOnAreNoWalls) {
  const glm::vec3 ear{0, 1.7f, 0}, source{0, 1.7f, 10};
  SceneObject& crate = wall("crate", {0, 1.7f, 5}, {1, 1, 1});
  // The rigidbody is what takes the crate out of the count: its box stands right on the line
  // between ear and source.
  crate.add_component<Rigidbody>();
  EXPECT_EQ(count_occluders(*physics, ear, source, nullptr), 0);

  SceneObject& radio = wall("radio", source, {1, 1, 1});
  // The speaker is a child of the radio, whose box surrounds the source position. Naming the
  // speaker as the owner must also leave out the collider of its parent, or a source would be
  // muffled by its own casing.
  SceneObject& speaker = tw.make("speaker", &radio);
  EXPECT_EQ(count_occluders(*physics, ear, source, &speaker), 0);
  EXPECT_EQ(count_occluders(*physics, ear, source, nullptr), 1);  // someone else's radio is in the way

  // The shelf spans z 9.8 to 9.9, just 0.1 m short of the source at 10, and counts as what the
  // source rests on. A wall as near as this is not counted either.
  wall("shelf", {0, 1.7f, 9.85f}, {2, 2, 0.1f});  // right against the source
  EXPECT_EQ(count_occluders(*physics, ear, source, &speaker), 0);
}

TEST(Muffle, EachWallTakesGainAndMoreOfTheHighs) {
  EXPECT_FLOAT_EQ(muffle_gain(0), 1.0f);
  EXPECT_FLOAT_EQ(muffle_gain_hf(0), 1.0f);
  EXPECT_FLOAT_EQ(muffle_gain(1), kWallGain);
  // The loss multiplies with each wall, so two walls take the high frequencies down by the square
  // of one wall's factor.
  EXPECT_FLOAT_EQ(muffle_gain_hf(2), kWallGainHf * kWallGainHf);
  // Anything above the cap sounds like the cap. The count is a float here so that a change in the
  // number of walls can be eased and not jump.
  EXPECT_FLOAT_EQ(muffle_gain(5), muffle_gain(float(kMaxOccluders)));
  EXPECT_GT(muffle_gain(0.5f), muffle_gain(1));  // eased changes pass through the values between
  EXPECT_LT(muffle_gain(0.5f), 1.0f);
}

TEST_F(Walls, ProbesTheRoomAroundTheListener) {
  room(8, 12, 3, true);
  // The probe stands at ear height, so the 3 m come from the distance down to the floor plus the
  // distance up to the ceiling.
  const RoomShape r = probe_room(*physics, {0, 1.7f, 0});
  EXPECT_NEAR(r.height, 3.0f, 0.01f);
  EXPECT_EQ(r.openness, 0.0f);
  // Eight rays make an octagon inside the 8 x 12 m floor: most of it.
  EXPECT_GT(r.floor_area, 0.6f * 96.0f);
  EXPECT_LE(r.floor_area, 96.0f);
  EXPECT_GT(r.perimeter, 0.8f * 40.0f);
}

TEST_F(Walls, TheRoomAbsorbsByTheSurfacesTheRaysMeet) {
  room(8, 12, 3, false);
  // None of the walls has a Surface yet, so the default absorption stands in for each of them.
  EXPECT_FLOAT_EQ(probe_room(*physics, {0, 1.7f, 0}).absorption, Surface::kDefaultAbsorption);
  // Each object in the world gets the same value, so the result must be that value however the
  // rays are weighted.
  for (SceneObject* o : tw->objects()) o->add_component<Surface>().absorption = 0.04f;  // all stone
  EXPECT_NEAR(probe_room(*physics, {0, 1.7f, 0}).absorption, 0.04f, 1e-4f);  // the drawn ceiling too
  tw->find("floor")->get_component<Surface>()->absorption = 0.6f;  // a thick carpet
  const float carpeted = probe_room(*physics, {0, 1.7f, 0}).absorption;
  // Only the floor has changed, so the mean must lie strictly between stone and carpet.
  EXPECT_GT(carpeted, 0.04f);
  EXPECT_LT(carpeted, 0.6f);
}

TEST_F(Walls, AnOnlyDrawnCeilingCountsAsAStoreyAndNoWallsAsOpen) {
  // A bare floor 200 m across: rays sent sideways meet nothing and the room is fully open. With no
  // ceiling above, the height falls back to kAssumedStorey.
  wall("floor", {0, -0.5f, 0}, {200, 1, 200});
  const RoomShape open = probe_room(*physics, {0, 1.7f, 0});
  EXPECT_EQ(open.openness, 1.0f);
  EXPECT_NEAR(open.height, kAssumedStorey, 0.01f);
  // Walls alone don't change the height: there is still no collider overhead to measure to.
  room(6, 6, 3, false);
  EXPECT_NEAR(probe_room(*physics, {0, 1.7f, 0}).height, kAssumedStorey, 0.01f);
}

TEST(RoomReverb, FollowsTheSizeOfTheRoom) {
  struct Case {
    const char* what;
    RoomShape room;
  };
  // The numbers fit floor area, perimeter, height and openness: 16 and 16 suit a room of 4 x 4 m,
  // 150 and 50 one of 10 x 15 m. They must stay in order of size, since each room is compared with
  // the one before it.
  const Case rooms[] = {{"a cupboard", {2, 6, 2.2f, 0}},
                        {"a bedroom", {16, 16, 2.6f, 0}},
                        {"a hall", {150, 50, 4, 0}},
                        {"a crypt", {600, 100, 8, 0}}};
  for (size_t i = 1; i < std::size(rooms); ++i) {
    const auto smaller = reverb_for(rooms[i - 1].room), larger = reverb_for(rooms[i].room);
    SCOPED_TRACE(std::string(rooms[i - 1].what) + " against " + rooms[i].what);
    EXPECT_LT(smaller.decay, larger.decay);
    // Density may stay level between neighbours, while decay and delay must rise strictly. The
    // last check below asks for a real difference between the smallest and the largest room.
    EXPECT_LE(smaller.density, larger.density);
    EXPECT_LT(smaller.reflections_delay, larger.reflections_delay);
  }
  EXPECT_LT(reverb_for(rooms[0].room).decay, 0.5f);
  EXPECT_GT(reverb_for(rooms[3].room).decay, 2.0f);
  EXPECT_LT(reverb_for(rooms[0].room).density, reverb_for(rooms[3].room).density);
}

TEST(RoomReverb, HardSurfacesRingLongerThanSoftOnes) {
  // cloth is copied before either absorption is set, so the two differ in that value alone.
  RoomShape stone{150, 50, 4, 0}, cloth = stone;
  stone.absorption = 0.04f;
  cloth.absorption = 0.6f;
  // Stone must ring more than one and a half times as long as the same hall with the default
  // absorption, and cloth less than half as long.
  EXPECT_GT(reverb_for(stone).decay, 3 * reverb_for(RoomShape{150, 50, 4, 0}).decay / 2);
  EXPECT_LT(reverb_for(cloth).decay, reverb_for(RoomShape{150, 50, 4, 0}).decay / 2);
}

TEST(RoomReverb, OpenSidesShortenAndQuietenIt) {
  const RoomShape closed{150, 50, 4, 0};
  RoomShape yard = closed;
  // Three quarters of the surroundings are open, while size and absorption stay the same as in the
  // closed room.
  yard.openness = 0.75f;
  EXPECT_LT(reverb_for(yard).decay, reverb_for(closed).decay);
  EXPECT_LT(reverb_for(yard).gain, reverb_for(closed).gain);
  EXPECT_EQ(reverb_for(RoomShape{}).gain, 0.0f);  // nothing around: dry
}

}  // namespace
}  // namespace engine
