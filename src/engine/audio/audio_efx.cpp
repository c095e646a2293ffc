/*
 * Muffles voices and sends them to a shared room reverb through OpenAL's EFX extension. Opening
 * looks up the extension's functions, then creates one filter, one reverb effect and one slot,
 * which all voices share. The context must be current for each of these calls, as the AL objects
 * belong to it.
 */
#include "engine/audio/audio_efx.h"

#include <algorithm>

namespace engine {
namespace {
// Stores the function under its AL name in `out`, whose type gives the cast; false when AL does
// not know the name.
template <typename F>
bool find(F& out, const char* name) {
  out = reinterpret_cast<F>(alGetProcAddress(name));
  return out != nullptr;
}
}  // namespace

bool AudioEfx::open(ALCdevice* device) {
  if (!alcIsExtensionPresent(device, "ALC_EXT_EFX")) return false;
  const bool found = find(gen_filters_, "alGenFilters") && find(delete_filters_, "alDeleteFilters") &&
                     find(filteri_, "alFilteri") && find(filterf_, "alFilterf") &&
                     find(gen_effects_, "alGenEffects") && find(delete_effects_, "alDeleteEffects") &&
                     find(effecti_, "alEffecti") && find(effectf_, "alEffectf") &&
                     find(gen_slots_, "alGenAuxiliaryEffectSlots") &&
                     find(delete_slots_, "alDeleteAuxiliaryEffectSlots") &&
                     find(sloti_, "alAuxiliaryEffectSloti") && find(slotf_, "alAuxiliaryEffectSlotf");
  if (!found) return false;
  alGetError();
  gen_filters_(1, &filter_);
  filteri_(filter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
  gen_effects_(1, &reverb_);
  effecti_(reverb_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
  gen_slots_(1, &slot_);
  if (alGetError() != AL_NO_ERROR) {
    // Some objects may exist already; closing deletes those with a nonzero id.
    close();
    return false;
  }
  // The default room has gain 0, so the reverb is silent until a real room is set.
  set_room({});
  return true;
}

void AudioEfx::close() {
  if (slot_) delete_slots_(1, &slot_);
  if (reverb_) delete_effects_(1, &reverb_);
  if (filter_) delete_filters_(1, &filter_);
  // Zeroed ids make a second close do nothing.
  slot_ = reverb_ = filter_ = 0;
}

void AudioEfx::apply(ALuint source, float gain, float gain_hf, bool room_send) {
  // Either gain below 1 is enough to need the filter.
  const bool plain = gain >= 1.0f && gain_hf >= 1.0f;
  if (!plain) {
    filterf_(filter_, AL_LOWPASS_GAIN, std::clamp(gain, 0.0f, 1.0f));
    filterf_(filter_, AL_LOWPASS_GAINHF, std::clamp(gain_hf, 0.0f, 1.0f));
  }
  const ALint filter = plain ? AL_FILTER_NULL : ALint(filter_);
  // Attaching copies the filter's settings onto the source: the one filter serves every voice.
  alSourcei(source, AL_DIRECT_FILTER, filter);
  // The same filter goes on the send, so a muffled voice also reaches the reverb muffled. Without
  // a room send, the null slot disconnects send 0.
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, room_send ? ALint(slot_) : AL_EFFECTSLOT_NULL, 0, filter);
}

void AudioEfx::set_room(const AudioDevice::RoomReverb& room) {
  effectf_(reverb_, AL_REVERB_DECAY_TIME, std::clamp(room.decay, AL_REVERB_MIN_DECAY_TIME, AL_REVERB_MAX_DECAY_TIME));
  effectf_(reverb_, AL_REVERB_DENSITY, std::clamp(room.density, 0.0f, 1.0f));
  effectf_(reverb_, AL_REVERB_DIFFUSION, std::clamp(room.diffusion, 0.0f, 1.0f));
  effectf_(reverb_, AL_REVERB_REFLECTIONS_DELAY, std::clamp(room.reflections_delay, 0.0f, 0.3f));
  effectf_(reverb_, AL_REVERB_LATE_REVERB_DELAY, std::clamp(room.late_delay, 0.0f, 0.1f));
  // The slot takes the effect's settings when the effect is loaded into it, so load it again.
  sloti_(slot_, AL_EFFECTSLOT_EFFECT, ALint(reverb_));
  slotf_(slot_, AL_EFFECTSLOT_GAIN, std::clamp(room.gain, 0.0f, 1.0f));
}

}  // namespace engine
