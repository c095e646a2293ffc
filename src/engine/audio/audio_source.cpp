/*
 * Holds what a source is playing as voices, each with its own clock, and works out gains and
 * loudness from them on request. play() and play_once() create voices and call track(), which
 * hands the source to the world's Audio service so that its clocks get advanced. advance() moves
 * the voices that are not paused and drops those that reached their end. Settings are public and
 * may hold values outside their declared ranges, so they are limited where they are used.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace engine {
namespace {

constexpr float kMaxPitch = 3.0f;
constexpr double kLevelWindow = 1.0 / 30.0;  // about two frames: long enough for a steady lip-sync reading

std::string clip_name(const std::shared_ptr<AudioClip>& clip) {
  if (!clip) return "none";
  return fmt::format("'{}'", clip->path.empty() ? "(made in code)" : clip->path);
}

void trace_voice(const AudioSource& s, std::string_view what, const std::shared_ptr<AudioClip>& clip, float scale) {
  // Leaves before any text is formatted, so a play costs little while audio tracing is off.
  if (!trace_on(TraceKind::Audio)) return;
  trace_object(TraceKind::Audio, s.object(),
               fmt::format("{} {} vol {:.4g} pitch {:.4g}{}", what, clip_name(clip), s.volume * scale, s.pitch,
                           what == "play" && s.loop ? " loop" : ""));
}

float unit_gain(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // 0..1; NaN reads as 0

}  // namespace

// The clip goes through set_clip(), so changing it by name also ends the main voice; the other
// settings are plain fields.
void AudioSource::describe(TypeInfo<AudioSource>& t) {
  t.property("clip", &AudioSource::clip, &AudioSource::set_clip)
      .field("volume", &AudioSource::volume).range(0, 1)
      .field("pitch", &AudioSource::pitch).range(0, kMaxPitch)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("spatial_blend", &AudioSource::spatial_blend).range(0, 1)
      .field("min_distance", &AudioSource::min_distance).min(0)
      .field("max_distance", &AudioSource::max_distance).min(0)
      .field("rolloff_mode", &AudioSource::rolloff_mode)
      .field("doppler_level", &AudioSource::doppler_level).range(0, 5)
      .field("bypass_effects", &AudioSource::bypass_effects)
      .field("bypass_listener_effects", &AudioSource::bypass_listener_effects)
      .field("bypass_reverb_zones", &AudioSource::bypass_reverb_zones)
      .field("output", &AudioSource::output);
  t.op("Play", &AudioSource::play).op("Stop", &AudioSource::stop).op("Pause", &AudioSource::pause);
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  // Compared by pointer: another clip object with the same sound counts as a different clip.
  // One-shots hold their own reference to their clip and are not affected.
  if (clip == clip_) return;
  if (started()) trace_object(TraceKind::Audio, object(), "clip " + clip_name(clip));
  clip_ = std::move(clip);
  main_.reset();
}

bool AudioSource::can_play() {
  if (active_and_enabled()) return true;
  if (!warned_inactive_) {
    warned_inactive_ = true;
    log_warningf("AudioSource on '{}' is disabled or on an inactive object: it cannot play", object().name());
  }
  return false;
}

void AudioSource::track() {
  if (tracked_) return;
  // Without a service the voices are still kept, but nothing here moves their time. The lookup is
  // repeated at each play until the source is tracked.
  if (Audio* audio = world().find_service<Audio>()) {
    audio->track(*this);
  } else if (!warned_no_service_) {
    warned_no_service_ = true;
    log_warningf("AudioSource on '{}' plays in a world without an Audio service: its clock will not advance",
                 object().name());
  }
}

AudioSource::Voice AudioSource::make_voice(std::shared_ptr<AudioClip> clip, float volume_scale) {
  Voice v;
  v.clip = std::move(clip);
  v.volume_scale = volume_scale;
  // A new number for each voice, so playing the same clip again can be told from resuming it.
  v.serial = next_serial_++;
  v.started_frame = world().time().frame;
  return v;
}

void AudioSource::play() {
  if (!can_play()) return;
  // One-shots are resumed before the clip is looked at, so they go on even when there is no main
  // clip to start.
  for (Voice& v : one_shots_) v.paused = false;
  if (!clip_) {
    main_.reset();
  } else {
    main_ = make_voice(clip_, 1.0f);
    trace_voice(*this, "play", clip_, 1.0f);
  }
  if (has_voices()) track();
}

void AudioSource::play_once(const std::shared_ptr<AudioClip>& clip, float volume_scale) {
  if (!clip || !can_play()) return;
  one_shots_.push_back(make_voice(clip, volume_scale));
  trace_voice(*this, "play-once", clip, volume_scale);
  track();
}

void AudioSource::stop() {
  if (has_voices()) trace_object(TraceKind::Audio, object(), "stop");
  main_.reset();
  one_shots_.clear();
}

void AudioSource::pause() {
  // Worked out before the flags change, so pausing a source that is already silent leaves no trace
  // line.
  const bool sounding = (main_ && !main_->paused) || one_shots_playing() > 0;
  if (sounding) trace_object(TraceKind::Audio, object(), "pause");
  if (main_) main_->paused = true;
  for (Voice& v : one_shots_) v.paused = true;
}

int AudioSource::one_shots_playing() const {
  return int(std::count_if(one_shots_.begin(), one_shots_.end(), [](const Voice& v) { return !v.paused; }));
}

// A volume of 0.8 through a group at 0.5 gives 0.4; with no group the second factor is 1.
float AudioSource::gain() const {
  if (mute) return 0.0f;
  return unit_gain(volume) * (output ? output->volume() : 1.0f);
}

// hi is never below lo. With min 1 and max 500, the logarithmic mode gives 0.1 at 10 m and stays
// at 0.002 from 500 m on. Linear with min 1 and max 11 gives 0.5 at 6 m and 0 from 11 m. When both
// limits are equal, Linear returns 0 beyond them without dividing.
float AudioSource::attenuation(float distance) const {
  const float lo = std::max(0.0f, min_distance);
  const float hi = std::max(lo, max_distance);
  if (!(distance > lo)) return 1.0f;
  if (rolloff_mode == AudioRolloff::Linear) return distance < hi ? (hi - distance) / (hi - lo) : 0.0f;
  return lo / std::min(distance, hi);  // inverse distance, held from max_distance on
}

bool AudioSource::speaking() const {
  if (gain() <= 0.0f) return false;
  if (playing()) return true;
  return one_shots_playing() > 0;
}

float AudioSource::output_level() const {
  const float g = gain();
  if (g <= 0.0f) return 0.0f;
  double sum = 0;
  auto add = [&](const Voice& v, float scale) {
    if (v.paused) return;
    // The window just played; a voice that has only begun reads its first moments.
    const double level = double(v.clip->rms(std::max(0.0, v.time - kLevelWindow), kLevelWindow)) * double(scale);
    // Voices add up as powers, not amplitudes: levels of 0.3 and 0.4 together read as 0.5.
    sum += level * level;
  };
  if (main_) add(*main_, g);
  for (const Voice& v : one_shots_) add(v, g * v.volume_scale);
  return unit_gain(float(std::sqrt(sum)));
}

void AudioSource::advance(float dt, uint64_t frame) {
  // Game time scaled by pitch: 0.02 s at pitch 1.5 moves a voice 0.03 s. A negative dt counts as
  // 0.
  const double step = double(dt > 0.0f ? dt : 0.0f) * double(std::clamp(pitch, 0.0f, kMaxPitch));
  // Played during this frame: it began at this frame's time, so nothing has passed yet. Played
  // between frames (a tool, a test): the whole frame counts.
  auto move = [step, frame](Voice& v) {
    if (!v.paused && v.started_frame != frame) v.time += step;
  };
  if (main_) {
    move(*main_);
    const double length = main_->clip->length();
    if (main_->time >= length) {
      // The remainder keeps the overshoot, so a 2 s clip at 2.03 s goes on from 0.03 s, and a step
      // longer than the clip also lands inside it. A clip of length 0 ends even when looping,
      // since fmod by 0 gives NaN.
      if (loop && length > 0.0) {
        main_->time = std::fmod(main_->time, length);
      } else {
        main_.reset();
      }
    }
  }
  for (Voice& v : one_shots_) move(v);
  std::erase_if(one_shots_, [](const Voice& v) { return v.time >= v.clip->length(); });
}

void AudioSource::on_enable() {
  // play() checks active_and_enabled(), so this hook has to run once the source already counts as
  // enabled.
  if (play_on_awake) play();
}

// Voices are dropped, not paused, so enabling the source again does not pick up where it left off.
void AudioSource::on_disable() { stop(); }

}  // namespace engine
