// SubtitlesSystem: showing itself on activation (without re-entering its own enable hook),
// hiding its siblings and their sounds, hiding itself and its image after waitTime, and
// showing again when activated again.
#include <gtest/gtest.h>

#include "game/world/subtitles_system.h"
#include "world_test_support.h"

using namespace world_test;
using game::SubtitlesSystem;

namespace {

struct Sequence {
  Rig r;
  SceneObject& group = r.make("Subtitles");
  SceneObject& sounds = r.make("Subtitle sounds");
  SceneObject& image = r.make("Speaker portrait");
  SceneObject& a = r.make("Subtitle A", &group);
  SceneObject& b = r.make("Subtitle B", &group);
  AudioSource& sound_a = r.voice("Sound A", &sounds, 5.0);
  AudioSource& sound_b = r.voice("Sound B", &sounds, 5.0);
  SubtitlesSystem* sub_a = nullptr;
  SubtitlesSystem* sub_b = nullptr;

  Sequence() {
    image.set_active(false);
    sub_a = &add(a, sound_a);
    sub_b = &add(b, sound_b);
  }
  SubtitlesSystem& add(SceneObject& o, AudioSource& sound) {
    // Authored inactive, as a level keeps its subtitles until an event list shows them.
    o.set_active(false);
    SubtitlesSystem& s = o.add_component<SubtitlesSystem>();
    s.optionalSoundAudioSource = &sound;
    s.ImageObject = &image;
    s.waitTime = 4;
    return s;
  }
};

}  // namespace

TEST(SubtitlesSystem, ActivatingASubtitleShowsItForWaitTimeWithItsImageAndSound) {
  Sequence s;
  s.a.set_active(true);
  EXPECT_EQ(s.sub_a->textObject.get(), &s.a);
  EXPECT_EQ(s.sub_a->TextParentObject.get(), &s.group);
  EXPECT_EQ(s.sub_a->AudioParentObject.get(), &s.sounds);
  EXPECT_TRUE(s.a.active_self());
  EXPECT_TRUE(s.image.active_self());
  EXPECT_TRUE(s.sound_a.playing());
  EXPECT_TRUE(s.sub_a->routine_running("WaitForSec"));
  // Showing itself from its enable hook did not come back into the hook.
  EXPECT_EQ(s.r.tw.log.count_level(LogLevel::Error), 0);

  EXPECT_DOUBLE_EQ(s.r.time_hidden(s.a), 4.0);
  EXPECT_FALSE(s.image.active_self());  // the step that hid its own object ran to its end

  s.r.tw.run_until(5.0);
  s.a.set_active(true);  // shown again for another waitTime
  EXPECT_TRUE(s.a.active_self());
  EXPECT_DOUBLE_EQ(s.r.time_hidden(s.a), 9.0);
}

TEST(SubtitlesSystem, TheNextSubtitleReplacesThePreviousOneAndSilencesItsSound) {
  Sequence s;
  s.a.set_active(true);
  s.r.tw.run_until(1.0);
  s.b.set_active(true);
  EXPECT_FALSE(s.a.active_self());
  EXPECT_FALSE(s.sound_a.playing());
  EXPECT_TRUE(s.b.active_self());
  EXPECT_TRUE(s.sound_b.playing());
  EXPECT_FALSE(s.sub_a->routine_running("WaitForSec"));  // hiding A ended its wait
  // A does not come back; B goes at its own time, 4 s after it was shown.
  EXPECT_DOUBLE_EQ(s.r.time_hidden(s.b), 5.0);
  EXPECT_FALSE(s.a.active_self());
}

TEST(SubtitlesSystem, ASoundOutsideTheSubtitleGroupPlaysOn) {
  Sequence s;
  AudioSource& music = s.r.voice("Music", &s.r.make("Music group"), 9.0);
  s.sub_b->optionalSoundAudioSource = &music;
  s.a.set_active(true);
  s.b.set_active(true);
  EXPECT_TRUE(music.playing());
  EXPECT_TRUE(s.sound_a.playing());  // B's sound is in another group: A's sound is left alone
  EXPECT_FALSE(s.a.active_self());
}
