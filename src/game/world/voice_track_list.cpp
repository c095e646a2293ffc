#include "game/world/voice_track_list.h"

#include "engine/core/scene_object.h"
#include "game/npc/ai.h"

namespace game {

void QuestListInteract::describe(engine::TypeInfo<QuestListInteract>& t) {
  describe_fields(t);
  t.op("PlayTrack", &QuestListInteract::PlayTrack);
}

void SpeechAudioList::describe(engine::TypeInfo<SpeechAudioList>& t) {
  // The NPC comes between the texts and the speaker, as the levels list them.
  t.field("waitime", &SpeechAudioList::waitime)
      .field("SpeechTracks", &SpeechAudioList::SpeechTracks)
      .field("TextObjects", &SpeechAudioList::TextObjects)
      .field("AiComponent", &SpeechAudioList::AiComponent)
      .field("AudioFX", &SpeechAudioList::AudioFX);
  t.op("PlayTrack", &SpeechAudioList::PlayTrack).op("ChangeAudioFX", &SpeechAudioList::ChangeAudioFX);
}

void OnListInteract::describe(engine::TypeInfo<OnListInteract>& t) {
  t.field("QuestListInteractComponent", &OnListInteract::QuestListInteractComponent)
      .field("TrackToplay", &OnListInteract::TrackToplay);
  t.op("PickUpItem", &OnListInteract::PickUpItem);
}

void VoiceTrackList::PlayTrack(int32_t index) {
  const int32_t tracks = int32_t(std::ssize(SpeechTracks));
  if (index < 0 || index >= tracks) return;
  // A missing clip keeps the source as it is and the display time as it was.
  if (const std::shared_ptr<engine::AudioClip>& clip = SpeechTracks[size_t(index)]) {
    if (AudioFX) {
      AudioFX->set_clip(clip);
      AudioFX->play();
    }
    waitime = static_cast<float>(clip->length());
  }
  // A text's hooks run as it is shown or hidden; the walk keeps to the list as it was.
  const std::vector<engine::Ref<engine::SceneObject>> texts = TextObjects;
  for (int32_t i = 0; i < int32_t(std::ssize(texts)); ++i) {
    engine::SceneObject* text = texts[size_t(i)].get();
    if (i == index) {
      if (text) text->set_active(true);
      start_routine(Disabletext(), "Disabletext");
    } else if (text) {
      text->set_active(false);
    }
  }
  track_started();
}

void SpeechAudioList::track_started() {
  if (AI* ai = AiComponent.get()) ai->voice.tauntVol = 0;
}

void SpeechAudioList::texts_hidden() {
  if (AI* ai = AiComponent.get()) ai->voice.tauntVol = 0.7f;
}

engine::Routine VoiceTrackList::Disabletext() {
  // The display time is taken now: a later track changes waitime, not this wait.
  const float wait = waitime;
  co_await engine::wait_seconds(wait);
  const std::vector<engine::Ref<engine::SceneObject>> texts = TextObjects;
  for (const auto& ref : texts) {
    if (engine::SceneObject* text = ref.get()) text->set_active(false);
  }
  texts_hidden();
}

}  // namespace game
