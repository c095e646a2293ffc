// Clips read from real files written here with libsndfile, through the world's asset table.
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_test_support.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/assets.h"
#include "engine/io/temp_folder.h"

namespace engine {
namespace {

using testing::TempFolder;

// Gives each test its own temporary folder with an asset table rooted there. A test first writes a
// file below content, then loads it by its path relative to that root; on failure the reason is
// left in error.
class AudioClipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers the asset kinds, among them the "clip" kind that load() asks for.
    register_audio_types();
    std::filesystem::create_directories(content.path() / "audio");
  }
  std::optional<AssetHandle> load(const std::string& relative) { return assets.load("clip", relative, error); }

  TempFolder content;
  // Must stay declared after content: members are built in declaration order, and the table needs
  // the folder's path.
  Assets assets{content.path().string()};
  std::string error;
};

TEST_F(AudioClipFiles, WavLengthRateChannelsAndSamples) {
  const auto samples = testing::tone_samples(1.5, 440, 0.5, 8000, 2);
  ASSERT_TRUE(testing::write_sound(content / "audio/door.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, samples));
  auto handle = load("audio/door.wav");
  ASSERT_TRUE(handle) << error;
  auto clip = std::static_pointer_cast<AudioClip>(handle->ptr);
  EXPECT_DOUBLE_EQ(clip->length(), 1.5);
  EXPECT_EQ(clip->sample_rate(), 8000);
  EXPECT_EQ(clip->channels(), 2);
  // A frame counts once for both channels: 1.5 s * 8000 = 12000 frames, held as 24000 interleaved
  // samples.
  EXPECT_EQ(clip->frames(), 12000);
  // 16-bit PCM stores samples without loss, so they must come back exactly as written.
  EXPECT_EQ(clip->samples(), samples);
  EXPECT_EQ(clip->path, "audio/door.wav");
  EXPECT_EQ(clip->name, "door");
  // Loaded once: the second look-up is the same clip.
  EXPECT_EQ(load("audio/door.wav")->ptr, handle->ptr);
}

TEST_F(AudioClipFiles, OggVorbisLength) {
  const auto samples = testing::tone_samples(2.0, 440, 0.5, 22050);
  // Vorbis support is optional when libsndfile is built, so a failed write skips the test instead
  // of failing it.
  if (!testing::write_sound(content / "audio/voice.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1, samples)) {
    GTEST_SKIP() << "this libsndfile writes no Ogg Vorbis";
  }
  auto handle = load("audio/voice.ogg");
  ASSERT_TRUE(handle) << error;
  // Vorbis is lossy, so the samples are not compared, only the length, with 10 ms of slack.
  EXPECT_NEAR(std::static_pointer_cast<AudioClip>(handle->ptr)->length(), 2.0, 0.01);
}

TEST_F(AudioClipFiles, BadFilesAreRefusedWithTheirName) {
  testing::write_text(content / "audio/notes.wav", "these are not samples");
  // 300 samples make 100 frames of three channels. The file itself is well formed, so it is the
  // channel count that gets it refused.
  ASSERT_TRUE(testing::write_sound(content / "audio/surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 3,
                                   std::vector<int16_t>(300, 0)));
  // 42 bytes of FLAC header that claim 2^36 - 1 stereo frames at 44.1 kHz, and no audio at all.
  std::string flac = "fLaC";
  // The length is passed explicitly because the bytes contain zeros, where a plain C string would
  // end.
  flac += std::string("\x80\x00\x00\x22", 4);                           // the last block: stream info, 34 bytes
  flac += std::string("\x10\x00\x10\x00\x00\x00\x00\x00\x00\x00", 10);  // block sizes, frame sizes
  // Packs the stream info fields into 64 bits: the sample rate from bit 44, channels minus one
  // from bit 41, bits per sample minus one from bit 36, and the frame count in the low 36 bits.
  // All ones there give the 68719476735 frames named in the expected message.
  const uint64_t info = (uint64_t(44100) << 44) | (uint64_t(1) << 41) | (uint64_t(15) << 36) | 0xFFFFFFFFFull;
  // FLAC stores numbers with the highest byte first, hence the shift from 56 down to 0.
  for (int shift = 56; shift >= 0; shift -= 8) flac += char((info >> shift) & 0xFF);
  flac += std::string(16, '\0');  // checksum of the audio
  testing::write_text(content / "audio/endless.flac", flac);
  struct Case {
    std::string path;
    std::string message_start;
  };
  for (const Case& c : {Case{"audio/notes.wav", "cannot read sound 'audio/notes.wav': "},
                        Case{"audio/surround.wav", "sound 'audio/surround.wav' has 3 channels; clips must be mono or stereo"},
                        Case{"audio/endless.flac", "sound 'audio/endless.flac' claims 68719476735 frames of 2 "
                                                   "channels; a clip holds at most 134217728 samples"},
                        Case{"audio/missing.wav", "missing asset file 'audio/missing.wav'"}}) {
    // Cleared so that a message left by the previous case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(load(c.path)) << c.path;
    // rfind() from position 0 can only match at the very start, so this is a prefix test; the
    // reason that follows the name of notes.wav is left open.
    EXPECT_EQ(error.rfind(c.message_start, 0), 0u) << error;
  }
}

TEST(AudioClip, RmsOfToneAndSilence) {
  auto tone = testing::tone_clip(1.0, 0.5);
  // The RMS of a sine is its amplitude divided by the square root of 2, here about 0.354. The 0.1
  // s span below holds 44 whole cycles at 440 Hz, so it gives the same value.
  EXPECT_NEAR(tone->rms(0.0, 1.0), 0.5 / std::sqrt(2.0), 0.005);
  EXPECT_NEAR(tone->rms(0.25, 0.1), 0.5 / std::sqrt(2.0), 0.005);
  EXPECT_EQ(testing::silent_clip(1.0)->rms(0.0, 1.0), 0.0f);
  // Spans outside the clip read as nothing, not as a crash.
  EXPECT_EQ(tone->rms(2.0, 0.5), 0.0f);
  // A span of no length has no samples to average; the result is 0, not a division by zero.
  EXPECT_EQ(tone->rms(0.5, 0.0), 0.0f);
}

}  // namespace
}  // namespace engine
