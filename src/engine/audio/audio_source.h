#pragma once
// A sound emitter on a scene object: one main clip (play, pause, stop, loop) and any number
// of overlapping one-shots. The playback clock runs in game time times the pitch, advanced by
// the world's Audio service after the routines of each frame, so game logic sees the same
// playing state with or without a sound device. The device (when the viewer opens one)
// follows this state; it never drives it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

enum class AudioRolloff : uint8_t { Logarithmic, Linear };

template <>
struct EnumNames<AudioRolloff> {
  static constexpr std::array<std::string_view, 2> names{"logarithmic", "linear"};
};

class AudioSource final : public Component {
  GAME_COMPONENT(AudioSource)

 public:
  AudioSource() = default;
  static void describe(TypeInfo<AudioSource>& t);

  // ---- settings (scenes set them under these names) ----
  float volume = 1.0f;          // [Limit: 0..1; clamped when mixed]
  float pitch = 1.0f;           // playback speed [Limit: 0..3; clamped when played; 0 holds the clock]
  bool loop = false;            // the main clip starts over at its end (one-shots never loop)
  bool mute = false;            // silent, while the clock runs on
  bool play_on_awake = false;   // plays whenever the source becomes enabled on an active object
  float spatial_blend = 0.0f;   // 0 plain stereo, 1 fully 3D [Limit: 0..1]
  float min_distance = 1.0f;    // full volume up to here, metres [Limit: >= 0]
  float max_distance = 500.0f;  // no further fall-off beyond here, metres [Limit: >= min_distance]
  AudioRolloff rolloff_mode = AudioRolloff::Logarithmic;
  float doppler_level = 1.0f;   // scale of the pitch shift from motion [Limit: 0..5]
  // No per-source effects, listener effects or reverb zones exist; the flags are kept for them.
  // The walls' muffling and the room's reverb are the level's acoustics, not such effects: every
  // placed source (spatial_blend >= 0.5) is heard through them.
  bool bypass_effects = false;
  bool bypass_listener_effects = false;
  bool bypass_reverb_zones = false;
  std::shared_ptr<AudioMixerGroup> output;  // the mixer group played through; none: straight out

  // ---- the main clip ----
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip (none included) stops the main clip's playback; the same clip changes
  // nothing. One-shots go on.
  void set_clip(std::shared_ptr<AudioClip> clip);

  // Starts the clip from its beginning (also after a pause, and when it is playing already),
  // and resumes paused one-shots. No clip: nothing plays. A disabled or inactive source cannot
  // play (one warning).
  void play();
  // Plays `clip` once over whatever is playing, at volume × `volume_scale`, with this source's
  // pitch and placement. A null clip is ignored. One-shots do not count as playing.
  void play_once(const std::shared_ptr<AudioClip>& clip, float volume_scale = 1.0f);
  // Stops the main clip and every one-shot.
  void stop();
  // Holds the main clip and the one-shots where they are.
  void pause();

  bool playing() const { return main_ && !main_->paused; }  // the main clip only
  bool paused() const { return main_ && main_->paused; }
  // Seconds into the main clip; 0 when stopped or ended.
  double time() const { return main_ ? main_->time : 0.0; }
  int one_shots_playing() const;

  // For lip-sync and meters: true while anything of this source sounds (main or one-shot,
  // not paused, not muted, at a gain above 0).
  bool speaking() const;
  // Loudness of what this source puts out now: the root mean square of its sounding voices
  // over the last 1/30 s, times their gain, in 0..1. Independent of the listener.
  float output_level() const;

  // Gain before distance: volume, mute and the output group's mix.
  float gain() const;
  // Gain from distance to the listener, for the fully 3D part of the mix (1 up to min_distance).
  float attenuation(float distance) const;

  // ---- for the Audio service and the viewer ----
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double time = 0;          // seconds into the clip
    float volume_scale = 1;   // one-shots: the scale they were played with
    bool paused = false;
    uint64_t started_frame = 0;  // a voice started during a frame counts from that frame's end
    uint64_t serial = 0;      // unique per voice of this source: a device tells a restart from a resume
  };
  const std::optional<Voice>& main_voice() const { return main_; }
  const std::vector<Voice>& one_shots() const { return one_shots_; }
  bool has_voices() const { return main_.has_value() || !one_shots_.empty(); }
  // Moves the clocks on by `dt` seconds of game time at the end of `frame`; ends what has
  // reached its end.
  void advance(float dt, uint64_t frame);

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  friend class Audio;
  bool can_play();
  void track();
  Voice make_voice(std::shared_ptr<AudioClip> clip, float volume_scale);

  std::shared_ptr<AudioClip> clip_;
  std::optional<Voice> main_;
  std::vector<Voice> one_shots_;
  uint64_t next_serial_ = 1;
  bool tracked_ = false;  // in the Audio service's list of sources to advance
  bool warned_inactive_ = false;
  bool warned_no_service_ = false;
};

}  // namespace engine
