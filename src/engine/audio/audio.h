#pragma once
// The world's audio service. After the routines of each frame it moves the playback clocks
// of the playing sources and the blends of the loaded mixers on by the frame's game time; at
// the end of the frame (after destroys) it brings the sound device, when one is open, in line
// with what the sources play. Headless runs open no device: the clocks run all the same.
//
// With a device open and a Physics service in the world, the level's walls shape the sound
// (engine/audio/audio_acoustics.h): a placed source with walls between it and the listener is
// muffled, the change eased in over a few frames, each source's walls looked for again every
// few frames (a handful of rays a frame, in turn, for sources within their maximum distance);
// and the room around the listener, probed a few times a second, sets the reverb that placed
// sources are heard through.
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
  // Walls between `source` and the listener as heard now, eased: 0 clear, up to kMaxOccluders.
  float occlusion(const AudioSource& source) const;
  // The room reverb as heard now (eased towards the last probe's).
  const AudioDevice::RoomReverb& room() const { return room_; }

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
    float walls = 0;         // eased towards `walls_found`
    int walls_found = 0;     // by the last ray
    bool heard = false;      // its walls were looked for at least once
  };
  void track(AudioSource& source);
  void sync_device(World& world);
  void hear_walls(World& world, const glm::vec3& ear, float dt);
  void hear_room(World& world, const glm::vec3& ear, float dt);

  AudioVolumes volumes_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<Tracked> tracked_;
  glm::vec3 last_listener_position_{0, 0, 0};
  bool listener_placed_ = false;
  size_t next_ray_ = 0;  // the tracked source whose walls are looked for next
  AudioDevice::RoomReverb room_;
  AudioDevice::RoomReverb room_found_;  // by the last probe
  AudioDevice::RoomReverb room_heard_;  // what the device was last given
  uint64_t room_probed_frame_ = 0;
  bool room_probed_ = false;
  bool warned_listeners_ = false;
  bool warned_no_listener_ = false;
};

}  // namespace engine
