// A speech list naming an NPC: the NPC's taunts are silent while one of its lines plays, and
// come back at 0.7 (not at what they were) once the line's text is hidden.
#include <gtest/gtest.h>

#include "game/npc/npc_test_level.h"
#include "game/world/voice_track_list.h"

using namespace npc_test;
using testing_support::TestWorld;

TEST(SpeechAudioList, SilencesTheTauntsOfItsNpcWhileALinePlays) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Speaker", {0, 0, 0}, [](game::AI& ai) { ai.voice.tauntVol = 0.3f; });
  SceneObject& o = tw.make("Lines");
  auto& speaker = o.add_component<engine::AudioSource>();
  auto& list = o.add_component<game::SpeechAudioList>();
  list.AudioFX = &speaker;
  list.SpeechTracks = {clip("line", 2.0f)};
  SceneObject& text = tw.make("Text");
  list.TextObjects = {&text};
  list.AiComponent = n.ai;

  list.PlayTrack(5);
  EXPECT_EQ(n.ai->voice.tauntVol, 0.3f) << "no such track: nothing changes";
  list.PlayTrack(0);
  EXPECT_EQ(n.ai->voice.tauntVol, 0.0f);
  tw.run_for(1.9);
  EXPECT_EQ(n.ai->voice.tauntVol, 0.0f);
  tw.run_for(0.2);
  EXPECT_FALSE(text.active_self());
  EXPECT_EQ(n.ai->voice.tauntVol, 0.7f);
}
