#pragma once
// The sound output, on OpenAL Soft. Opened only when sound is wanted (the viewer), or as a
// loopback device that mixes on request (tests, offline renders); headless runs never open
// one. Distance fall-off is computed by the Audio service, so the device only pans, pitches
// and mixes.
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

  // Mixes the next `frames` stereo frames, interleaved left/right, in -1..1. Loopback
  // devices only (empty otherwise).
  std::vector<float> render(int frames);

 private:
  struct Impl;
  explicit AudioDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
