/*
 * Makes audio with known content, so that tests can work out the expected length, loudness and
 * samples by arithmetic. A sine is computed as interleaved 16-bit values, which are either wrapped
 * in a mono clip in memory or written to a real file. The functions share no state and are inline,
 * so several test files can include them.
 */
#pragma once
// Clips made in tests: tones and silence in memory, and real files written with libsndfile.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::testing {

inline std::vector<int16_t> tone_samples(double seconds, double frequency, double amplitude, int rate,
                                         int channels = 1) {
  // Rounded, because a product such as seconds * rate can land just below a whole number and
  // cutting it off would lose a frame.
  const auto frames = size_t(std::llround(seconds * rate));
  std::vector<int16_t> samples(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i) {
    const double s = amplitude * std::sin(2.0 * 3.14159265358979323846 * frequency * double(i) / rate);
    // Every channel gets the same value. Amplitude 1 peaks at 32767, the largest 16-bit value, so
    // it must not be higher.
    for (int c = 0; c < channels; ++c) samples[i * size_t(channels) + size_t(c)] = int16_t(std::lround(s * 32767.0));
  }
  return samples;
}

inline std::shared_ptr<AudioClip> tone_clip(double seconds, double amplitude = 0.5, double frequency = 440,
                                            int rate = 8000) {
  return std::make_shared<AudioClip>("tone", rate, 1, tone_samples(seconds, frequency, amplitude, rate));
}

inline std::shared_ptr<AudioClip> silent_clip(double seconds, int rate = 8000) {
  return std::make_shared<AudioClip>("silence", rate, 1, std::vector<int16_t>(size_t(seconds * rate), 0));
}

// Writes `samples` (interleaved) to `path` in `format` (SF_FORMAT_WAV | SF_FORMAT_PCM_16, ...).
inline bool write_sound(const std::filesystem::path& path, int format, int rate, int channels,
                        const std::vector<int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const sf_count_t frames = sf_count_t(samples.size()) / channels;
  const bool ok = sf_writef_short(f, samples.data(), frames) == frames;
  // Closed on a short write too. Closing completes the file, so it has to happen before anything
  // reads it back.
  sf_close(f);
  return ok;
}

}  // namespace engine::testing
