#pragma once
// The soundtrack list: one audio source that survives scene loads and plays one clip of its
// list. Each scene's ControlSoundtrackListInstance asks for the track it wants (or silence);
// a scene that asks for the track already set lets it run on without a restart.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/instance_slot.h"
#include "engine/core/type_registry.h"

namespace game {

class SoundtrackListInstance final : public engine::Component {
  GAME_COMPONENT(SoundtrackListInstance)

 public:
  static void describe(engine::TypeInfo<SoundtrackListInstance>& t);

  // The one live list. Claimed by the first list created; a copy brought in by a later scene
  // removes itself while this one lives.
  static engine::InstanceSlot<SoundtrackListInstance> Saver;

  std::vector<std::shared_ptr<engine::AudioClip>> Soundtracks;  // by index
  engine::Ref<engine::AudioSource> AudioFX;                     // plays them

  // Plays Soundtracks[index] from its start. An index outside the list changes nothing.
  void PlayTrack(int32_t index);
  void StopTrack();
  // Ends the list with its object at the end of the frame; the next list created claims the slot.
  void DestroyThisObject();

 protected:
  void on_create() override;

 private:
  bool warned_index_ = false;
  bool warned_source_ = false;
};

class ControlSoundtrackListInstance final : public engine::Component {
  GAME_COMPONENT(ControlSoundtrackListInstance)

 public:
  static void describe(engine::TypeInfo<ControlSoundtrackListInstance>& t);

  int32_t IndexToPlay = 0;        // the track this scene wants
  bool StopSoundtrack = false;    // this scene wants silence instead
  float AudioSourcePitch = 1.0f;  // applied only when the track is (re)started
  float AudioSourceVolume = 1.0f; // applied only when the track is (re)started

  // Sets the live list's volume; the field AudioSourceVolume stays as it is.
  void ChangeVolume(float AudioSourceVolume);
  void Reenable();

 protected:
  void on_enable() override;
  void on_start() override;

 private:
  void apply();
  bool warned_index_ = false;
};

}  // namespace game
