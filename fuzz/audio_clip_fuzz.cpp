// Sound clips: any bytes as a .wav file under content/, read through the clip loader.
// A clip is mono or stereo with a sample rate, or the file is refused with a reason.
#include <string>

#include "engine/audio/audio_clip.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = fuzz::scratch_folder() / "clip.wav";
  fuzz::write_bytes(path, fuzz::as_text(data, size));
  std::string error;
  auto clip = engine::AudioClip::load(path.string(), "audio/fuzz.wav", error);
  if (!clip) {
    FUZZ_CHECK(error.find("audio/fuzz.wav") != std::string::npos, error);
    return 0;
  }
  FUZZ_CHECK(clip->channels() == 1 || clip->channels() == 2, "channels");
  FUZZ_CHECK(clip->sample_rate() > 0, "sample rate");
  (void)clip->rms(0.0, 0.1);
  return 0;
}
