// Animator parameter sets: any bytes as a file under animators/. A set is accepted whole,
// with unique names and 1..32 layers, or refused with a reason that names the file.
#include <string>

#include "engine/anim/animator_parameters.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto set = engine::AnimatorParameterSet::parse(fuzz::as_text(data, size), "animators/fuzz.json", error);
  if (!set) {
    FUZZ_CHECK(error.rfind("animators/fuzz.json", 0) == 0, error);
    return 0;
  }
  FUZZ_CHECK(error.empty(), error);
  FUZZ_CHECK(set->layer_count() >= 1 && set->layer_count() <= 32, "layer count");
  for (size_t i = 0; i < set->parameters().size(); ++i) {
    const auto& p = set->parameters()[i];
    FUZZ_CHECK(!p.name.empty() && set->find(p.name) == int(i), p.name);
  }
  return 0;
}
