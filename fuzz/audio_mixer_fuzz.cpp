// Mixers: any bytes as a *.mixer.json file. An accepted mixer has groups and snapshots with
// volumes in 0..1 and starts at its first snapshot; blends between them stay in 0..1.
#include <string>

#include "engine/audio/audio_mixer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto mixer = engine::AudioMixer::parse(fuzz::as_text(data, size), "audio/fuzz.mixer.json", error);
  if (!mixer) {
    FUZZ_CHECK(error.rfind("audio/fuzz.mixer.json", 0) == 0, error);
    return 0;
  }
  FUZZ_CHECK(!mixer->groups().empty() && !mixer->snapshots().empty(), "groups and snapshots");
  FUZZ_CHECK(mixer->active_snapshot() == mixer->snapshots().front().get(), "the first snapshot is the mix at load");
  auto in_range = [&] {
    for (size_t g = 0; g < mixer->groups().size(); ++g) {
      const float v = mixer->group_volume(int(g));
      if (!(v >= 0.0f && v <= 1.0f)) return false;
    }
    return true;
  };
  FUZZ_CHECK(in_range(), "volumes at load");
  for (const auto& s : mixer->snapshots()) {
    FUZZ_CHECK(mixer->find_snapshot(s->name()) != nullptr, s->name());
    s->transition_to(0.5f);
    mixer->advance(0.1f);
    mixer->advance(0.2f);
    FUZZ_CHECK(in_range(), "volumes while blending to " + s->name());
  }
  return 0;
}
