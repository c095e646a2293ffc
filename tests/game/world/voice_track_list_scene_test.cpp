// The voice-track lists: PlayTrack shows only its text for the track's exact length, the
// first Disabletext hides a newer track's text too, bad indices and missing clips, the
// speaker change, and OnListInteract playing its track on use. Both list names behave alike.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/message.h"
#include "game/world/voice_track_list.h"
#include "world_test_support.h"

using namespace world_test;
using game::OnListInteract;
using game::QuestListInteract;
using game::SpeechAudioList;
using game::VoiceTrackList;

namespace {

template <typename List>
struct Lines {
  Rig r;
  SceneObject& hud = r.make("HUD");
  AudioSource& speaker = r.make("Speaker").add_component<AudioSource>();
  List& list = r.make("Lines").add_component<List>();
  std::vector<SceneObject*> texts;

  Lines() {
    list.AudioFX = &speaker;
    for (double seconds : {1.5, 2.25, 3.75}) list.SpeechTracks.push_back(clip(seconds));
    for (int i = 0; i < 3; ++i) {
      texts.push_back(&r.make("Line " + std::to_string(i), &hud));
      list.TextObjects.emplace_back(texts.back());
    }
  }
  std::vector<bool> shown() const {
    std::vector<bool> out;
    for (SceneObject* t : texts) out.push_back(t->active_self());
    return out;
  }
};

template <typename List>
void plays_one_track_with_its_text() {
  Lines<List> l;
  l.list.PlayTrack(2);
  EXPECT_EQ(l.speaker.clip(), l.list.SpeechTracks[2]);
  EXPECT_TRUE(l.speaker.playing());
  EXPECT_FLOAT_EQ(l.list.waitime, 3.75f);
  EXPECT_EQ(l.shown(), (std::vector<bool>{false, false, true}));
  EXPECT_DOUBLE_EQ(l.r.time_hidden(*l.texts[2]), 3.75);
  EXPECT_EQ(l.shown(), (std::vector<bool>{false, false, false}));
}

}  // namespace

TEST(VoiceTrackList, PlayTrackShowsOnlyItsTextForTheTracksLength) {
  plays_one_track_with_its_text<QuestListInteract>();
  plays_one_track_with_its_text<SpeechAudioList>();
}

TEST(VoiceTrackList, TheFirstWaitHidesTheNewerTracksTextAsWell) {
  Lines<QuestListInteract> l;
  l.list.PlayTrack(1);  // 2.25 s
  l.r.tw.run_until(1.0);
  l.list.PlayTrack(0);  // 1.5 s, due at 2.5
  EXPECT_EQ(l.shown(), (std::vector<bool>{true, false, false}));
  EXPECT_FLOAT_EQ(l.list.waitime, 1.5f);
  EXPECT_DOUBLE_EQ(l.r.time_hidden(*l.texts[0]), 2.25);  // at the first track's time
  l.texts[2]->set_active(true);                          // the second wait still runs
  EXPECT_DOUBLE_EQ(l.r.time_hidden(*l.texts[2]), 2.5);
}

TEST(VoiceTrackList, BadIndicesAndMissingClipsAndTexts) {
  Lines<SpeechAudioList> l;
  for (int32_t bad : {-1, 3, std::numeric_limits<int32_t>::min()}) l.list.PlayTrack(bad);
  EXPECT_FALSE(l.speaker.playing());
  EXPECT_FALSE(l.list.routine_running("Disabletext"));
  EXPECT_EQ(l.shown(), (std::vector<bool>{true, true, true}));  // untouched

  // A track beyond the texts plays, hides the other texts, and starts no wait.
  l.list.SpeechTracks.push_back(clip(0.75));
  l.list.PlayTrack(3);
  EXPECT_EQ(l.speaker.clip(), l.list.SpeechTracks[3]);
  EXPECT_EQ(l.shown(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(l.list.routine_running("Disabletext"));

  // A missing clip keeps the source and the display time; a missing text is skipped.
  l.list.SpeechTracks[1] = nullptr;
  l.list.TextObjects[0] = nullptr;
  l.list.PlayTrack(1);
  EXPECT_EQ(l.speaker.clip(), l.list.SpeechTracks[3]);
  EXPECT_FLOAT_EQ(l.list.waitime, 0.75f);
  EXPECT_TRUE(l.texts[1]->active_self());
  EXPECT_TRUE(l.list.routine_running("Disabletext"));
  EXPECT_EQ(l.r.tw.log.count_level(LogLevel::Error), 0);
}

TEST(VoiceTrackList, ChangeAudioFXMovesLaterTracksToTheNewSpeaker) {
  Lines<SpeechAudioList> l;
  AudioSource& radio = l.r.make("Radio").add_component<AudioSource>();
  l.list.PlayTrack(2);
  EXPECT_TRUE(invoke_operation(l.list, "ChangeAudioFX", Ref<Component>(&radio)));
  l.list.PlayTrack(0);
  EXPECT_EQ(radio.clip(), l.list.SpeechTracks[0]);
  EXPECT_TRUE(radio.playing());
  EXPECT_EQ(l.speaker.clip(), l.list.SpeechTracks[2]);  // the old source plays on
  EXPECT_TRUE(l.speaker.playing());
}

TEST(OnListInteract, AUsePlaysItsTrackOfTheList) {
  Lines<QuestListInteract> l;
  SceneObject& point = l.r.make("Radio on the desk");
  OnListInteract& use = point.add_component<OnListInteract>();
  use.QuestListInteractComponent = &l.list;
  use.TrackToplay = 1;
  send_message(point, "PickUpItem", Ref<SceneObject>());
  EXPECT_EQ(l.speaker.clip(), l.list.SpeechTracks[1]);
  EXPECT_EQ(l.shown(), (std::vector<bool>{false, true, false}));
  use.QuestListInteractComponent = nullptr;
  use.PickUpItem();  // no list: nothing
}
