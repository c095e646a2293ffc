/*
 * Plays one track at a time on a source that outlives scene loads, as each scene's controller
 * asks. The list claims a class-wide slot on creation, and controllers reach it only through that
 * slot, so they need no reference in the scene. A controller's apply decides between silence,
 * leaving the current track alone and starting a new one; PlayTrack does the starting. The clip
 * set on the source is the only record of which track is current.
 */
#include "game/audio/soundtrack_list.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/audio/surviving_holder.h"
#include "game/common/read_only_field.h"

namespace game {

engine::InstanceSlot<SoundtrackListInstance> SoundtrackListInstance::Saver;

void SoundtrackListInstance::describe(engine::TypeInfo<SoundtrackListInstance>& t) {
  t.field("Soundtracks", &SoundtrackListInstance::Soundtracks).field("AudioFX", &SoundtrackListInstance::AudioFX);
  read_only_field(
      t, "Saver", [](const SoundtrackListInstance&) { return engine::Ref<SoundtrackListInstance>(Saver.get()); },
      "the class-wide slot of the live list, claimed on creation");
  t.op("PlayTrack", &SoundtrackListInstance::PlayTrack)
      .op("StopTrack", &SoundtrackListInstance::StopTrack)
      .op("DestroyThisObject", &SoundtrackListInstance::DestroyThisObject);
}

void SoundtrackListInstance::on_create() { claim_or_leave(*this, Saver); }

// Sets the clip and plays it even if it is the current one; the check that avoids a restart is in
// apply. Each kind of failure is logged once per list.
void SoundtrackListInstance::PlayTrack(int32_t index) {
  engine::AudioSource* source = AudioFX.get();
  if (!source) {
    if (!warned_source_) engine::log_errorf("SoundtrackListInstance on '{}': no AudioFX to play on", object().name());
    warned_source_ = true;
    return;
  }
  if (index < 0 || index >= int32_t(std::ssize(Soundtracks))) {
    if (!warned_index_) {
      engine::log_errorf("SoundtrackListInstance on '{}': track {} is outside Soundtracks (0..{}); nothing plays",
                         object().name(), index, std::ssize(Soundtracks) - 1);
    }
    warned_index_ = true;
    return;
  }
  source->set_clip(Soundtracks[size_t(index)]);
  source->play();
}

// Leaves the clip set, unlike the StopSoundtrack path in apply, so a later apply for the same
// track sees it as current and does not start it again.
void SoundtrackListInstance::StopTrack() {
  if (engine::AudioSource* source = AudioFX.get()) source->stop();
}

void SoundtrackListInstance::DestroyThisObject() { world().destroy(object()); }

void ControlSoundtrackListInstance::describe(engine::TypeInfo<ControlSoundtrackListInstance>& t) {
  t.field("IndexToPlay", &ControlSoundtrackListInstance::IndexToPlay)
      .field("StopSoundtrack", &ControlSoundtrackListInstance::StopSoundtrack)
      .field("AudioSourcePitch", &ControlSoundtrackListInstance::AudioSourcePitch)
      .field("AudioSourceVolume", &ControlSoundtrackListInstance::AudioSourceVolume);
  t.op("ChangeVolume", &ControlSoundtrackListInstance::ChangeVolume)
      .op("Reenable", &ControlSoundtrackListInstance::Reenable);
}

// All three entry points share apply. Running it twice in a row does not restart the music,
// because the second pass finds the track already set.
void ControlSoundtrackListInstance::on_enable() { apply(); }
void ControlSoundtrackListInstance::on_start() { apply(); }
void ControlSoundtrackListInstance::Reenable() { apply(); }

void ControlSoundtrackListInstance::ChangeVolume(float volume) {
  SoundtrackListInstance* list = SoundtrackListInstance::Saver.get();
  if (!list) return;
  if (engine::AudioSource* source = list->AudioFX.get()) source->volume = volume;
}

void ControlSoundtrackListInstance::apply() {
  SoundtrackListInstance* list = SoundtrackListInstance::Saver.get();
  if (!list) return;  // no live list: nothing to ask, and nothing to say
  engine::AudioSource* source = list->AudioFX.get();
  // Tested before the index, so a scene that wants silence needs no valid IndexToPlay.
  if (StopSoundtrack) {
    if (source) {
      source->stop();
      source->set_clip(nullptr);  // so the next request starts its track from the beginning
    }
    return;
  }
  // This check has to come before Soundtracks is indexed below. With 3 soundtracks, 0 to 2 pass;
  // with an empty list nothing does.
  if (IndexToPlay < 0 || IndexToPlay >= int32_t(std::ssize(list->Soundtracks))) {
    if (!warned_index_) {
      engine::log_errorf("ControlSoundtrackListInstance on '{}': IndexToPlay {} is outside the list's {} soundtracks",
                         object().name(), IndexToPlay, std::ssize(list->Soundtracks));
    }
    warned_index_ = true;
    return;
  }
  if (!source) {
    list->PlayTrack(IndexToPlay);  // says once that the list has no source
    return;
  }
  // The track already set (playing or not) runs on untouched: no restart, no new pitch or volume.
  if (source->clip() == list->Soundtracks[size_t(IndexToPlay)]) return;
  // Pitch and volume follow only a real change of track, so a volume set through ChangeVolume
  // lasts until another track starts.
  list->PlayTrack(IndexToPlay);
  source->pitch = AudioSourcePitch;
  source->volume = AudioSourceVolume;
}

}  // namespace game
