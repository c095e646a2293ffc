#pragma once
// The world's audio service. After the routines of each frame it moves the playback clocks
// of the playing sources and the blends of the loaded mixers on by the frame's game time; at
// the end of the frame (after destroys) it brings the sound device, when one is open, in line
// with what the sources play. Headless runs open no device: the clocks run all the same.
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {

class AudioSource;
class AudioListener;

// The player's volume settings. They scale what reaches the speakers only: game logic (a
// source's playing state, its gain, lip-sync's loudness) hears the mix as the scenes set it.
// A source counts as music or voice by the name of the mixer group it plays through
// ("Music", "Voice"); every other source is an effect.
struct AudioVolumes {
  float master = 1;   // each [Limit: 0..1; clamped when set]
  float music = 1;
  float effects = 1;
  float voice = 1;
  bool operator==(const AudioVolumes&) const = default;
};

class Audio : public WorldService {
 public:
  Audio();
  ~Audio() override;

  // Opens the system's sound output (the viewer). False with the reason when there is none;
  // the game then runs silent.
  bool open_device(std::string& error);
  // Opens an OpenAL Soft loopback device that mixes only when `render` is called.
  bool open_loopback(int sample_rate, std::string& error);
  bool has_device() const { return device_ != nullptr; }
  AudioDevice* device() const { return device_.get(); }
  // The next `frames` stereo frames of the mix, interleaved left/right (loopback only).
  std::vector<float> render(int frames);

  // The first active listener; null when there is none. Several: the first, with one warning.
  AudioListener* listener(World& world);
  // Sources whose clocks this service moves (the ones that played and have not finished).
  int tracked_sources() const { return int(tracked_.size()); }

  void set_volumes(const AudioVolumes& volumes);
  const AudioVolumes& volumes() const { return volumes_; }
  // The settings' factor for `source`: master times its kind's volume.
  float volume_setting_for(const AudioSource& source) const;

  void after_routines(World& world) override;
  void end_of_frame(World& world) override;

 private:
  friend class AudioSource;
  struct DeviceVoice {
    uint64_t serial = 0;
    AudioDevice::VoiceId id = 0;
  };
  struct Tracked {
    Ref<AudioSource> source;
    std::vector<DeviceVoice> voices;
    glm::vec3 last_position{0, 0, 0};
    bool placed = false;
  };
  void track(AudioSource& source);
  void sync_device(World& world);

  AudioVolumes volumes_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<Tracked> tracked_;
  glm::vec3 last_listener_position_{0, 0, 0};
  bool listener_placed_ = false;
  bool warned_listeners_ = false;
  bool warned_no_listener_ = false;
};

}  // namespace engine
