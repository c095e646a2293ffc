// Materials: any bytes as a material file. An accepted material holds colours in 0..1 and
// finite floats; a refused one says why, naming the file.
#include <cmath>
#include <string>

#include "engine/render/material.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto material = engine::Material::parse(fuzz::as_text(data, size), "materials/fuzz.json", error);
  if (!material) {
    FUZZ_CHECK(error.rfind("materials/fuzz.json", 0) == 0, error);
    return 0;
  }
  FUZZ_CHECK(error.empty(), error);
  for (const engine::ShaderProperty& p : material->shader().properties()) {
    if (p.type == engine::ShaderPropertyType::Color) {
      const glm::vec4 c = material->get_color(p.name);
      for (int i = 0; i < 4; ++i) FUZZ_CHECK(c[i] >= 0.0f && c[i] <= 1.0f, p.name);
    } else {
      FUZZ_CHECK(std::isfinite(material->get_float(p.name)), p.name);
    }
  }
  return 0;
}
