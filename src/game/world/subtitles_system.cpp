#include "game/world/subtitles_system.h"

#include "engine/core/scene_object.h"
#include "game/common/message_groups.h"

namespace game {

void SubtitlesSystem::describe(engine::TypeInfo<SubtitlesSystem>& t) {
  t.field("textObject", &SubtitlesSystem::textObject)
      .field("TextParentObject", &SubtitlesSystem::TextParentObject)
      .field("AudioParentObject", &SubtitlesSystem::AudioParentObject)
      .field("ImageObject", &SubtitlesSystem::ImageObject)
      .field("optionalSoundAudioSource", &SubtitlesSystem::optionalSoundAudioSource)
      .field("waitTime", &SubtitlesSystem::waitTime);
  t.op("PickUpItem", &SubtitlesSystem::PickUpItem)
      .op("DisableChildren", &SubtitlesSystem::DisableChildren)
      .op("DisableAudios", &SubtitlesSystem::DisableAudios);
}

void SubtitlesSystem::on_enable() {
  textObject = &object();
  TextParentObject = parent_object_of(&object());
  if (optionalSoundAudioSource) AudioParentObject = parent_object_of(&optionalSoundAudioSource->object());
  // Activating an object that is already active fires nothing, so showing itself from here
  // cannot come back into this hook.
  PickUpItem();
}

void SubtitlesSystem::PickUpItem() {
  // Hiding the sibling subtitles ends their own waits.
  if (textObject && TextParentObject) show_exclusively(*textObject, TextParentObject.get());
  if (ImageObject) ImageObject->set_active(true);
  start_routine(WaitForSec(), "WaitForSec");
  if (optionalSoundAudioSource) play_alone_in_group(*optionalSoundAudioSource, AudioParentObject.get());
}

void SubtitlesSystem::DisableChildren() { keep_only_child_active(TextParentObject.get(), textObject.get()); }

void SubtitlesSystem::DisableAudios() {
  stop_other_voices(AudioParentObject.get(), optionalSoundAudioSource.get());
}

engine::Routine SubtitlesSystem::WaitForSec() {
  co_await engine::wait_seconds(float(waitTime));
  // Hiding its own object ends this routine, but only after this step has run to its end:
  // the image goes too.
  if (textObject) textObject->set_active(false);
  if (ImageObject) ImageObject->set_active(false);
}

}  // namespace game
