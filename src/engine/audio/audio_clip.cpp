/*
 * Reads a sound file through libsndfile into interleaved 16-bit samples and measures loudness over
 * a stretch of them. `load` checks the header before it allocates anything, then hands the samples
 * to the constructor, which settles the frame count that the length and `rms` are based on. Each
 * failure path closes the file and returns null with a message naming the relative path.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <filesystem>

namespace engine {

AudioClip::AudioClip(std::string clip_name, int sample_rate, int channels, std::vector<int16_t> samples)
    : name(std::move(clip_name)), sample_rate_(sample_rate), channels_(channels), samples_(std::move(samples)) {
  assert(sample_rate_ > 0 && (channels_ == 1 || channels_ == 2));
  // Integer division drops an incomplete frame: 7 stereo samples give 3 frames, and the resize
  // below keeps 6 samples.
  frames_ = int64_t(samples_.size()) / channels_;
  samples_.resize(size_t(frames_ * channels_));  // a trailing partial frame is not a frame
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& full_path, const std::string& relative_path,
                                           std::string& error) {
  // Zeroed because libsndfile expects the format field to be 0 when it opens a file for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(full_path.c_str(), SFM_READ, &info);
  if (!file) {
    error = "cannot read sound '" + relative_path + "': " + sf_strerror(nullptr);
    return nullptr;
  }
  // The device plays mono and stereo; anything wider would need a down-mix nobody asked for.
  if (info.channels != 1 && info.channels != 2) {
    error = "sound '" + relative_path + "' has " + std::to_string(info.channels) +
            " channels; clips must be mono or stereo";
    sf_close(file);
    return nullptr;
  }
  if (info.samplerate <= 0) {
    error = "sound '" + relative_path + "' has no sample rate";
    sf_close(file);
    return nullptr;
  }
  // The length is what the header claims: a few bytes may claim years of sound.
  if (info.frames < 0 || uint64_t(info.frames) * uint64_t(info.channels) > kMaxClipSamples) {
    error = "sound '" + relative_path + "' claims " + std::to_string(info.frames) + " frames of " +
            std::to_string(info.channels) + " channels; a clip holds at most " + std::to_string(kMaxClipSamples) +
            " samples";
    sf_close(file);
    return nullptr;
  }
  std::vector<int16_t> samples(size_t(info.frames) * size_t(info.channels));
  const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  if (read != info.frames) {
    error = "sound '" + relative_path + "' is cut short: " + std::to_string(read) + " of " +
            std::to_string(info.frames) + " frames could be read";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>(std::filesystem::path(relative_path).stem().string(), info.samplerate,
                                          info.channels, std::move(samples));
  clip->path = relative_path;
  return clip;
}

float AudioClip::rms(double from, double span) const {
  // The start is rounded down and the end up, so partly covered frames count whole: at 10 frames
  // per second, 0.25 s plus 0.1 s covers frames 2 and 3. Clamping the end to `first` or later
  // makes a negative span empty.
  const int64_t first = std::clamp(int64_t(std::floor(from * sample_rate_)), int64_t(0), frames_);
  const int64_t last = std::clamp(int64_t(std::ceil((from + span) * sample_rate_)), first, frames_);
  if (last <= first) return 0.0f;
  double sum = 0;
  for (int64_t i = first * channels_; i < last * channels_; ++i) {
    // Dividing by 32768 maps the lowest 16-bit value, -32768, to exactly -1.
    const double s = double(samples_[size_t(i)]) / 32768.0;
    sum += s * s;
  }
  return float(std::sqrt(sum / double((last - first) * channels_)));
}

}  // namespace engine
