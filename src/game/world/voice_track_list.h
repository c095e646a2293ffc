#pragma once
// Indexed voice-track players: track n is the voice line of subtitle text n. PlayTrack(n)
// plays track n from AudioFX, shows text n alone, and hides every text of the list when
// that track's length has passed. A second track started before the first one's wait ends
// still has its text hidden at the first one's time.
//
// QuestListInteract and SpeechAudioList are the same player under two names; the speech list
// can also move to another speaker with ChangeAudioFX. OnListInteract plays one track of a
// list when it is used.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class AI;

class VoiceTrackList : public engine::Component {
 public:
  float waitime = 4.0f;  // display time of the current text, seconds; set to each played track's length
  std::vector<std::shared_ptr<engine::AudioClip>> SpeechTracks;  // track n: the voice line of text n
  std::vector<engine::Ref<engine::SceneObject>> TextObjects;     // text n: the subtitle of track n
  engine::Ref<engine::AudioSource> AudioFX;                      // plays the tracks

  // An index outside the tracks does nothing; one beyond the texts plays its track but shows
  // no text and starts no wait.
  void PlayTrack(int32_t index);

 protected:
  // Called once a track has started, and when its wait has hidden the texts.
  virtual void track_started() {}
  virtual void texts_hidden() {}

  template <typename T>
  static void describe_fields(engine::TypeInfo<T>& t) {
    t.field("waitime", &VoiceTrackList::waitime)
        .field("SpeechTracks", &VoiceTrackList::SpeechTracks)
        .field("TextObjects", &VoiceTrackList::TextObjects)
        .field("AudioFX", &VoiceTrackList::AudioFX);
  }

 private:
  engine::Routine Disabletext();
};

class QuestListInteract final : public VoiceTrackList {
  GAME_COMPONENT(QuestListInteract)

 public:
  static void describe(engine::TypeInfo<QuestListInteract>& t);
};

class SpeechAudioList final : public VoiceTrackList {
  GAME_COMPONENT(SpeechAudioList)

 public:
  static void describe(engine::TypeInfo<SpeechAudioList>& t);

  // The NPC who speaks the lines: it does not taunt over them (its taunt volume is 0 while a
  // line plays, and 0.7 afterwards).
  engine::Ref<AI> AiComponent;

  // Later tracks play from `NewAudioFX`; the old source keeps playing what it plays.
  void ChangeAudioFX(engine::Ref<engine::AudioSource> NewAudioFX) { AudioFX = std::move(NewAudioFX); }

 protected:
  void track_started() override;
  void texts_hidden() override;
};

class OnListInteract final : public engine::Component {
  GAME_COMPONENT(OnListInteract)

 public:
  static void describe(engine::TypeInfo<OnListInteract>& t);

  engine::Ref<QuestListInteract> QuestListInteractComponent;  // the list to play from
  int32_t TrackToplay = 0;                                    // the track played on use

  // Answers the pick-up message.
  void PickUpItem() {
    if (QuestListInteractComponent) QuestListInteractComponent->PlayTrack(TrackToplay);
  }
};

}  // namespace game
