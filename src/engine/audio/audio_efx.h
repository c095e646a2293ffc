#pragma once
// OpenAL Soft's effects extension (EFX), for the sound device only: one low-pass filter that
// muffles voices (set, then copied onto each voice it is attached to) and one reverb on an
// auxiliary slot that placed voices send to. Its functions are looked up at run time, as the
// extension asks; a device without it plays everything dry.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include "engine/audio/audio_device.h"

namespace engine {

class AudioEfx {
 public:
  // Looks the extension up on `device` (its context current) and makes the filter, the reverb
  // and its slot. False when any of it is missing: then nothing else here may be called.
  bool open(ALCdevice* device);
  void close();  // the context current
  bool ready() const { return slot_ != 0; }

  // Muffles `source` (or clears its filter at 1 and 1), on the direct path and on its send
  // to the room (or no send).
  void apply(ALuint source, float gain, float gain_hf, bool room_send);
  void set_room(const AudioDevice::RoomReverb& room);

 private:
  LPALGENFILTERS gen_filters_ = nullptr;
  LPALDELETEFILTERS delete_filters_ = nullptr;
  LPALFILTERI filteri_ = nullptr;
  LPALFILTERF filterf_ = nullptr;
  LPALGENEFFECTS gen_effects_ = nullptr;
  LPALDELETEEFFECTS delete_effects_ = nullptr;
  LPALEFFECTI effecti_ = nullptr;
  LPALEFFECTF effectf_ = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS gen_slots_ = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS delete_slots_ = nullptr;
  LPALAUXILIARYEFFECTSLOTI sloti_ = nullptr;
  LPALAUXILIARYEFFECTSLOTF slotf_ = nullptr;
  ALuint filter_ = 0, reverb_ = 0, slot_ = 0;
};

}  // namespace engine
