#pragma once
// The sound output, on OpenAL Soft. Opened only when sound is wanted (the viewer), or as a
// loopback device that mixes on request (tests, offline renders); headless runs never open
// one. Distance fall-off is computed by the Audio service, so the device only pans, pitches
// and mixes; where OpenAL Soft has its effects extension (EFX) it also muffles voices through
// a low-pass filter and sends them to one room reverb.
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class AudioDevice {
 public:
  using VoiceId = uint32_t;  // 0: none

  struct VoiceParams {
    float gain = 1;                 // [Limit: >= 0]
    float pitch = 1;                // 0 holds the voice
    glm::vec3 position{0, 0, 0};    // relative to the listener, in the engine's axes; zero: centred
    glm::vec3 velocity{0, 0, 0};    // relative to the listener, metres per second
    bool loop = false;
    bool paused = false;
    // A wall between muffles: the low-pass filter's gain over all frequencies and, on top of
    // that, over the high ones. 1 and 1: no filter.
    float muffle_gain = 1;          // [Limit: 0..1]
    float muffle_gain_hf = 1;       // [Limit: 0..1]
    bool room_send = false;         // heard through the room's reverb too (placed, 3D voices)
  };

  // The room reverb's settings (EFX standard reverb; the ranges are that effect's).
  struct RoomReverb {
    float decay = 1.0f;               // seconds for the tail to fall 60 dB [Limit: 0.1..20]
    float density = 1.0f;             // modal density of the tail: low in small rooms [Limit: 0..1]
    float diffusion = 1.0f;           // [Limit: 0..1]
    float gain = 0.0f;                // how loud the room answers; 0: no reverb [Limit: 0..1]
    float reflections_delay = 0.007f; // seconds to the first echoes [Limit: 0..0.3]
    float late_delay = 0.011f;        // seconds from them to the tail [Limit: 0..0.1]
  };

  // The system's default output. Null with the reason when there is none.
  static std::unique_ptr<AudioDevice> open_default(std::string& error);
  // A loopback device at `sample_rate` that mixes only when `render` is called. Null with
  // the reason when OpenAL Soft's loopback extension is missing.
  static std::unique_ptr<AudioDevice> open_loopback(int sample_rate, std::string& error);

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool is_loopback() const;
  int sample_rate() const;

  // Starts `clip` `offset` seconds in. Returns 0 (and logs once) when the device refuses.
  VoiceId start(const std::shared_ptr<AudioClip>& clip, double offset, const VoiceParams& params);
  void update(VoiceId voice, const VoiceParams& params);
  void stop(VoiceId voice);
  int voice_count() const;
  // The filter and reverb need OpenAL Soft's effects extension; without it voices play dry.
  bool has_effects() const;
  void set_room(const RoomReverb& room);

  // Mixes the next `frames` stereo frames, interleaved left/right, in -1..1. Loopback
  // devices only (empty otherwise).
  std::vector<float> render(int frames);

 private:
  struct Impl;
  explicit AudioDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
