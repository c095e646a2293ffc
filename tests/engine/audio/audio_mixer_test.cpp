// Mixer files, their snapshot and group parts, and snapshot blends over game time.
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/assets.h"
#include "engine/core/scene_object.h"
#include "engine/io/temp_folder.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// VolDown comes first and so sets the starting mix: Music 0, Effects 0.5. VolUp leaves Effects out
// on purpose, which puts that group at full volume in it.
constexpr const char* kMusicMixer = R"({
  "groups": ["Music", "Effects"],
  "snapshots": {"VolDown": {"Music": 0, "Effects": 0.5}, "VolUp": {"Music": 1}}
})";

TEST(AudioMixerFile, GroupsSnapshotsAndTheFirstSnapshotAsTheStartingMix) {
  std::string error;
  auto mixer = AudioMixer::parse(kMusicMixer, "music.mixer.json", error);
  ASSERT_TRUE(mixer) << error;
  ASSERT_EQ(mixer->groups().size(), 2u);
  ASSERT_EQ(mixer->snapshots().size(), 2u);
  EXPECT_EQ(mixer->active_snapshot(), mixer->find_snapshot("VolDown"));
  // A group's index is its place in the "groups" list, and a snapshot's volumes stand in the same
  // order.
  EXPECT_EQ(mixer->find_group("Effects")->index(), 1);
  EXPECT_EQ(mixer->find_group("Music")->volume(), 0.0f);
  EXPECT_EQ(mixer->find_group("Effects")->volume(), 0.5f);
  // A group a snapshot leaves out is at full volume in it.
  EXPECT_EQ(mixer->find_snapshot("VolUp")->volumes(), (std::vector<float>{1.0f, 1.0f}));
  // An unknown name gives null and not an error, so callers have to check.
  EXPECT_EQ(mixer->find_group("Drums"), nullptr);
  EXPECT_EQ(mixer->find_snapshot("Loud"), nullptr);
}

TEST(AudioMixerFile, BadDataSaysWhatAndWhere) {
  struct Case {
    const char* text;
    const char* error;
  };
  // As in the other data files, the message gives the file and the JSON pointer of the bad member.
  // Volumes outside 0..1 are refused on loading, not clamped.
  const Case cases[] = {
      {"{", "m.json: not JSON: line 1"},
      {"[]", "m.json: a mixer file holds an object with \"groups\" and \"snapshots\""},
      {R"({"groups": [], "snapshots": {"A": {}}})", "m.json:/groups: expected a list of one or more group names"},
      {R"({"groups": ["A", 3], "snapshots": {"S": {}}})", "m.json:/groups/1: a group name is a non-empty text, found 3"},
      {R"({"groups": ["A", "A"], "snapshots": {"S": {}}})", "m.json:/groups/1: group 'A' is listed twice"},
      {R"({"groups": ["A"]})", "m.json:/snapshots: expected an object of one or more snapshots, name to group volumes"},
      {R"({"groups": ["A"], "snapshots": {"S": 1}})", "m.json:/snapshots/S: expected an object of group volumes such as {\"Music\": 1}"},
      {R"({"groups": ["A"], "snapshots": {"S": {"B": 1}}})", "m.json:/snapshots/S/B: no group of that name in \"groups\""},
      {R"({"groups": ["A"], "snapshots": {"S": {"A": 1.5}}})", "m.json:/snapshots/S/A: a volume is a number in 0..1, found 1.5"},
      {R"({"groups": ["A"], "snapshots": {"S": {"A": "loud"}}})", "m.json:/snapshots/S/A: a volume is a number in 0..1, found \"loud\""},
      {R"({"groups": ["A"], "snapshots": {"S": {}}, "master": 1})", "m.json:/master: unknown member (a mixer has \"groups\" and \"snapshots\")"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioMixer::parse(c.text, "m.json", error)) << c.text;
    // rfind with position 0 can only match at the start, so this asks that the error begins with
    // the expected text. The first case needs it, as more may follow the line number there.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\n  gave: " << error;
  }
}

TEST(AudioMixerBlend, MovesLinearlyAndRetargetsFromWhereItIs) {
  std::string error;
  auto mixer = AudioMixer::parse(kMusicMixer, "m.json", error);
  AudioMixerSnapshot& up = *mixer->find_snapshot("VolUp");
  AudioMixerSnapshot& down = *mixer->find_snapshot("VolDown");
  // Two seconds from the starting mix: Music from 0 to 1 and Effects from 0.5 to 1. The snapshot
  // becomes the active one at once, while the volumes are still on their way.
  up.transition_to(2.0f);
  EXPECT_EQ(mixer->active_snapshot(), &up);
  mixer->advance(0.5f);  // the frame the change was asked in
  // The first advance after a request doesn't move the mix, so the time of a frame that was
  // already under way is not counted as part of the blend.
  EXPECT_EQ(mixer->group_volume(0), 0.0f);
  mixer->advance(0.5f);
  // 0.5 s of 2 s is a quarter: Music 0 + 1 * 0.25 = 0.25, Effects 0.5 + 0.5 * 0.25 = 0.625.
  EXPECT_FLOAT_EQ(mixer->group_volume(0), 0.25f);
  EXPECT_FLOAT_EQ(mixer->group_volume(1), 0.625f);
  EXPECT_TRUE(mixer->transitioning());
  down.transition_to(1.0f);  // back down from 0.25, not from 1
  // The new request skips its first advance as well. The next 0.5 s is half of the one second
  // blend, which takes Music from 0.25 to 0.125.
  mixer->advance(0.1f);
  mixer->advance(0.5f);
  EXPECT_FLOAT_EQ(mixer->group_volume(0), 0.125f);
  // A step far longer than what is left stops at the target and ends the blend.
  mixer->advance(5.0f);
  EXPECT_FLOAT_EQ(mixer->group_volume(0), 0.0f);
  EXPECT_FALSE(mixer->transitioning());
  for (float now : {0.0f, -1.0f}) {  // no time at all: at once
    up.transition_to(now);
    // Read with no advance in between: a blend without duration must take effect inside the call
    // itself.
    EXPECT_EQ(mixer->group_volume(0), 1.0f);
    down.transition_to(now);
    EXPECT_EQ(mixer->group_volume(0), 0.0f);
  }
}

// Asks for a snapshot from inside a frame, as game code does.
class Fader : public Component {
  GAME_COMPONENT(Fader)

 public:
  // A request that is used once: a test fills it in between frames and the next frame passes it
  // on.
  std::shared_ptr<AudioMixerSnapshot> next;
  float seconds = 0;
  static void describe(TypeInfo<Fader>&) {}

 protected:
  void on_frame() override {
    if (next) next->transition_to(seconds);
    // Cleared after use, or the blend would be asked for again in every frame and keep starting
    // over.
    next = nullptr;
  }
};

class MixerInWorld : public ::testing::Test {
 protected:
  // The world moves 0.01 s a frame, which the timing test below counts on.
  MixerInWorld() : tw(0.01f) {
    // Types are registered and the mixer file written before the services go in, so both are ready
    // when a test loads its first part.
    register_audio_types();
    testing::write_text(content / "music.mixer.json", kMusicMixer);
    tw->add_service(std::make_unique<Assets>(content.path().string()));
    tw->add_service(std::make_unique<Audio>());
  }
  template <typename A>
  std::shared_ptr<A> load(const std::string& path) {
    // The kind follows from the type asked for, which is what makes the cast below valid. On
    // failure the reason is left in the fixture's error and the result is null.
    auto h = tw->service<Assets>().load(AssetTraits<A>::kKind, path, error);
    return h ? std::static_pointer_cast<A>(h->ptr) : nullptr;
  }
  // Declared before the world, so it is destroyed after it: the folder is still there while the
  // services shut down.
  testing::TempFolder content;
  TestWorld tw;
  std::string error;
};

TEST_F(MixerInWorld, PartsOfOneFileShareOneMix) {
  auto up = load<AudioMixerSnapshot>("music.mixer.json#VolUp");
  auto down = load<AudioMixerSnapshot>("music.mixer.json#VolDown");
  auto music = load<AudioMixerGroup>("music.mixer.json#Music");
  ASSERT_TRUE(up && down && music) << error;
  // The parts must share one mixer. With a mixer for each load, a blend asked of a snapshot would
  // never reach the group that a source plays through.
  EXPECT_EQ(&up->mixer(), &down->mixer());
  EXPECT_EQ(&up->mixer(), &music->mixer());
  EXPECT_EQ(up->path, "music.mixer.json#VolUp");
  // Asking for the same path again gives the same object and not a second copy.
  EXPECT_EQ(up.get(), load<AudioMixerSnapshot>("music.mixer.json#VolUp").get());
  struct Case {
    std::string kind, path, error;
  };
  // A part needs a name after the '#', so both a path without one and a path that ends in it are
  // refused. The kind decides where the name is looked up: VolUp exists as a snapshot but not as a
  // group.
  for (const Case& c : {Case{"snapshot", "music.mixer.json", "asset path 'music.mixer.json' must name a part of a mixer file after '#' (file#name)"},
                        Case{"snapshot", "music.mixer.json#", "asset path 'music.mixer.json#' must name a part of a mixer file after '#' (file#name)"},
                        Case{"snapshot", "music.mixer.json#Loud", "mixer 'music.mixer.json' has no snapshot 'Loud'"},
                        Case{"mixer_group", "music.mixer.json#VolUp", "mixer 'music.mixer.json' has no group 'VolUp'"},
                        Case{"snapshot", "other.json#VolUp", "missing asset file 'other.json'"}}) {
    // Emptied each time so that a message from the case before can't pass for this one.
    error.clear();
    EXPECT_FALSE(tw->service<Assets>().load(c.kind, c.path, error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(MixerInWorld, SnapshotBlendsOverGameTimeAndSourcesFollowTheirGroup) {
  auto up = load<AudioMixerSnapshot>("music.mixer.json#VolUp");
  auto music = load<AudioMixerGroup>("music.mixer.json#Music");
  ASSERT_TRUE(up && music) << error;
  auto& fader = tw.make("music").add_component<Fader>();
  auto& bed = fader.object().add_component<AudioSource>();
  // The source holds only the group, and its gain is its own volume times the group's: 0.8 * 0 at
  // the start and 0.8 * 1 once the blend is done.
  bed.output = music;
  bed.volume = 0.8f;
  tw->time().time_scale = 0.5f;  // game time, not frames: 0.005 s a frame
  fader.next = up;
  fader.seconds = 1.0f;
  tw.frame();
  // Taken after the frame in which the blend was asked for. That frame doesn't move the mix, so
  // the blend's time counts from here and the volume is still 0.
  const double start = tw->time().time;
  EXPECT_EQ(music->volume(), 0.0f);
  EXPECT_EQ(bed.gain(), 0.0f);
  tw.run_until(start + 0.5);
  const auto elapsed = float(tw->time().time - start);
  // The run stops on a whole frame of 0.005 s, so the time can be off by about one frame. The
  // checks below use the measured time and can be far stricter.
  EXPECT_NEAR(elapsed, 0.5f, 0.006f);
  // From 0 to 1 in one second, the volume equals the seconds gone by.
  EXPECT_NEAR(music->volume(), elapsed, 1e-4f);
  EXPECT_NEAR(bed.gain(), 0.8f * elapsed, 1e-4f);
  tw.run_until(start + 1.0);
  EXPECT_FLOAT_EQ(music->volume(), 1.0f);
  EXPECT_FLOAT_EQ(bed.gain(), 0.8f);
}

}  // namespace
}  // namespace engine
