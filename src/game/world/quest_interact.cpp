/*
 * Responds to a use with a text, an image, a sound and a voice line, each of them optional.
 * on_enable prepares what PickUpItem needs: the groups in which a text or source is singled out,
 * and a display time taken from the voice clip. PickUpItem then starts everything at once and
 * leaves the hiding to WaitForSec, which does not check whether the audio has finished.
 */
#include "game/world/quest_interact.h"

#include "engine/core/scene_object.h"
#include "engine/math/scalar.h"
#include "game/common/message_groups.h"

namespace game {

void QuestInteract::describe(engine::TypeInfo<QuestInteract>& t) {
  t.field("textObject", &QuestInteract::textObject)
      .field("TextParentObject", &QuestInteract::TextParentObject)
      .field("AudioParentObject", &QuestInteract::AudioParentObject)
      .field("VoiceOverAudioParentObject", &QuestInteract::VoiceOverAudioParentObject)
      .field("ImageObject", &QuestInteract::ImageObject)
      .field("optionalSoundAudioSource", &QuestInteract::optionalSoundAudioSource)
      .field("VoiceOverAudioSource", &QuestInteract::VoiceOverAudioSource)
      .field("waitTime", &QuestInteract::waitTime);
  t.op("PickUpItem", &QuestInteract::PickUpItem)
      .op("DisableChildren", &QuestInteract::DisableChildren)
      .op("DisableAudios", &QuestInteract::DisableAudios)
      .op("DisableAudiosVoiceOver", &QuestInteract::DisableAudiosVoiceOver);
}

void QuestInteract::on_enable() {
  if (textObject) TextParentObject = parent_object_of(textObject.get());
  if (optionalSoundAudioSource) AudioParentObject = parent_object_of(&optionalSoundAudioSource->object());
  if (engine::AudioSource* voice = VoiceOverAudioSource.get()) {
    VoiceOverAudioParentObject = parent_object_of(&voice->object());
    // A source without a clip keeps the display time it has.
    if (const auto& clip = voice->clip()) {
      // Replaces the waitTime set in the field, so the text stays about as long as the voice line.
      // Rounding to whole seconds can cut either way: a 4.6 s clip gives 5, a 4.2 s clip gives 4.
      // A clip swapped in later counts only from the next enable.
      waitTime = engine::round_to_int(static_cast<float>(clip->length()), waitTime);
    }
  }
}

void QuestInteract::PickUpItem() {
  // A text at the root has no group and stays as it was; the image, the wait and the audio go
  // ahead regardless.
  if (textObject && TextParentObject) show_exclusively(*textObject, TextParentObject.get());
  if (ImageObject) ImageObject->set_active(true);
  // Each use waits on its own; the first to end hides the text.
  start_routine(WaitForSec(), "WaitForSec");
  if (optionalSoundAudioSource) play_alone_in_group(*optionalSoundAudioSource, AudioParentObject.get());
  // Runs after the sound, so if both sources sit under one parent, this call has the last word on
  // what plays there.
  if (VoiceOverAudioSource) play_alone_in_group(*VoiceOverAudioSource, VoiceOverAudioParentObject.get());
}

void QuestInteract::DisableChildren() { keep_only_child_active(TextParentObject.get(), textObject.get()); }

void QuestInteract::DisableAudios() {
  stop_other_voices(AudioParentObject.get(), optionalSoundAudioSource.get());
}

void QuestInteract::DisableAudiosVoiceOver() {
  stop_other_voices(VoiceOverAudioParentObject.get(), VoiceOverAudioSource.get());
}

// The image goes with the text. With waitTime at 5 and uses at 0 s and 3 s, both disappear at 5 s,
// only 2 s after the second use.
engine::Routine QuestInteract::WaitForSec() {
  co_await engine::wait_seconds(float(waitTime));
  if (textObject) textObject->set_active(false);
  if (ImageObject) ImageObject->set_active(false);
}

}  // namespace game
