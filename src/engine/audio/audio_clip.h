#pragma once
// A sound loaded from a WAV or OGG file under content/ ({"clip": "audio/door.wav"}). The
// samples stay in memory as 16-bit PCM, interleaved by channel: half the size of floats, and
// the form the device takes without conversion.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/field_codec.h"

namespace engine {

// 256 MiB of 16-bit samples, about 25 minutes of stereo at 44.1 kHz: longer is not a clip.
inline constexpr uint64_t kMaxClipSamples = uint64_t(1) << 27;

class AudioClip {
 public:
  std::string path;  // relative to content/; empty for clips made in code
  std::string name;  // the file name without folder and extension

  // `samples` holds frames × channels values. Channels 1 (mono) or 2 (stereo).
  AudioClip(std::string clip_name, int sample_rate, int channels, std::vector<int16_t> samples);

  // Reads a WAV or OGG file; null with the reason in `error` when the file cannot be used.
  static std::shared_ptr<AudioClip> load(const std::string& full_path, const std::string& relative_path,
                                         std::string& error);

  int sample_rate() const { return sample_rate_; }  // frames per second, > 0
  int channels() const { return channels_; }         // 1 or 2
  int64_t frames() const { return frames_; }
  double length() const { return double(frames_) / double(sample_rate_); }  // seconds
  const std::vector<int16_t>& samples() const { return samples_; }

  // Root mean square of the clip's samples, all channels together, over [from, from + span)
  // seconds (clipped to the clip), in 0..1. Zero for an empty span.
  float rms(double from, double span) const;

 private:
  int sample_rate_;
  int channels_;
  int64_t frames_;
  std::vector<int16_t> samples_;
};

template <>
struct AssetTraits<AudioClip> {
  static constexpr std::string_view kKind = "clip";
};

}  // namespace engine
