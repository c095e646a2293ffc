// QuestInteract: the display time from the voice clip in whole seconds (halves to even), the
// text alone in its group, the voice alone in its group, and every use repeating.
#include <gtest/gtest.h>

#include "engine/core/message.h"
#include "game/world/quest_interact.h"
#include "world_test_support.h"

using namespace world_test;
using game::QuestInteract;

namespace {

// One quest point with its own text, image and voice, built in a Rig that the caller owns and must
// keep alive for as long as the references here are used. Passing the same subtitles and voices
// parents to two points puts them in the same groups.
struct QuestPoint {
  QuestPoint(Rig& r, SceneObject& subtitles, SceneObject& voices, const std::string& name, double clip_seconds)
      : text(r.make(name + " text", &subtitles)),
        image(r.make(name + " image")),
        voice(r.voice(name + " voice", &voices, clip_seconds)),
        point(r.make(name)) {
    text.set_active(false);
    image.set_active(false);
    // The callback sets the fields during attach. The first test reads the clip-derived waitTime
    // straight after attach, before any frame, so the voice has to be in place by then.
    quest = &r.attach<QuestInteract>(point, [&](QuestInteract& q) {
      q.textObject = &text;
      q.ImageObject = &image;
      q.VoiceOverAudioSource = &voice;
    });
  }
  SceneObject& text;
  SceneObject& image;
  AudioSource& voice;
  SceneObject& point;
  QuestInteract* quest = nullptr;
};

}  // namespace

TEST(QuestInteract, TheTextStaysForTheVoiceClipInWholeSeconds) {
  struct Case {
    const char* name;
    double clip_seconds;  // < 0: a source without a clip; NaN-free by construction
    bool has_voice;
    int32_t scene_wait;
    int32_t shown;
  };
  // The two half cases together rule out other roundings: rounding halves up would turn 2.5 into
  // 3, and truncating would turn 3.5 into 3. The last case starts from 7, not the default 3, so a
  // kept value can be told from a reset one.
  const Case cases[] = {
      {"4.4 s gives 4", 4.4, true, 3, 4},
      {"2.5 s gives 2 (halves to even)", 2.5, true, 3, 2},
      {"3.5 s gives 4 (halves to even)", 3.5, true, 3, 4},
      {"no voice source keeps the default 3", 0, false, 3, 3},
      {"a voice without a clip keeps the scene's value", -1, true, 7, 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig r;
    SceneObject& subtitles = r.make("Subtitles");
    SceneObject& text = r.make("Text", &subtitles);
    SceneObject& image = r.make("Image");
    AudioSource* voice = k.has_voice ? &r.voice("Voice", nullptr, k.clip_seconds) : nullptr;
    text.set_active(false);
    image.set_active(false);
    QuestInteract& q = r.attach<QuestInteract>(r.make("Quest point"), [&](QuestInteract& c) {
      c.textObject = &text;
      c.ImageObject = &image;
      c.VoiceOverAudioSource = voice;
      c.waitTime = k.scene_wait;
    });
    EXPECT_EQ(q.waitTime, k.shown);
    r.tw.frame();
    // The frame above has already moved the clock, and time_hidden gives an absolute time, so the
    // expected moment is the time of use plus the wait.
    const double used_at = r.now();
    q.PickUpItem();
    EXPECT_TRUE(text.active_self());
    EXPECT_TRUE(image.active_self());
    EXPECT_DOUBLE_EQ(r.time_hidden(text), used_at + k.shown);
    EXPECT_FALSE(image.active_self());
  }
}

TEST(QuestInteract, AUseSilencesTheLinesOfItsVoiceGroupAndHidesTheOtherSubtitles) {
  Rig r;
  SceneObject& subtitles = r.make("Subtitles");
  SceneObject& voices = r.make("Voices");
  SceneObject& radio = r.make("Radio voices");
  // A's 6 s clip gives a 6 s wait, so when A falls silent and its text goes after two frames, B's
  // use is the cause and not A's own end.
  QuestPoint a(r, subtitles, voices, "Quest A", 6.0);
  QuestPoint b(r, subtitles, voices, "Quest B", 2.0);
  AudioSource& radio_line = r.voice("Radio line", &radio, 6.0);
  SceneObject& sounds = r.make("Sounds");
  AudioSource& chime = r.voice("Chime", &sounds);
  AudioSource& other_chime = r.voice("Other chime", &sounds);
  b.quest->optionalSoundAudioSource = &chime;
  b.quest->AudioParentObject = &sounds;  // as the enable look-up finds it
  // Started before B's use, so that its silence afterwards shows the use stopped it.
  other_chime.play();

  send_message(a.point, "PickUpItem", Ref<SceneObject>());
  radio_line.play();
  EXPECT_TRUE(a.voice.playing());
  EXPECT_TRUE(a.text.active_self());
  r.tw.frames(2);
  send_message(b.point, "PickUpItem", Ref<SceneObject>());
  EXPECT_FALSE(a.voice.playing());
  EXPECT_TRUE(b.voice.playing());
  EXPECT_TRUE(radio_line.playing());  // another group plays on
  EXPECT_FALSE(a.text.active_self());
  EXPECT_TRUE(b.text.active_self());
  EXPECT_TRUE(chime.playing());
  EXPECT_FALSE(other_chime.playing());
}

TEST(QuestInteract, EveryUseRepeatsAndTheFirstWaitToEndHidesTheText) {
  Rig r;
  SceneObject& subtitles = r.make("Subtitles");
  SceneObject& voices = r.make("Voices");
  QuestPoint q(r, subtitles, voices, "Quest", 2.0);
  q.quest->PickUpItem();
  r.tw.run_until(1.0);
  q.quest->PickUpItem();
  // The uses at 0 s and 1 s each start a 2 s wait, ending at 2 s and 3 s. The second use neither
  // cancels nor extends the first wait.
  EXPECT_DOUBLE_EQ(r.time_hidden(q.text), 2.0);
  q.text.set_active(true);  // shown again by hand: the second use's wait still hides it
  EXPECT_DOUBLE_EQ(r.time_hidden(q.text), 3.0);
}
