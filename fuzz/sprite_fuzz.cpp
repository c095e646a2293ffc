// Sprites: any bytes as a .png file under content/. A sprite has a positive size, or the
// file is refused with a reason that names it.
#include <string>

#include "engine/ui/sprite.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = fuzz::scratch_folder() / "sprite.png";
  fuzz::write_bytes(path, fuzz::as_text(data, size));
  std::string error;
  auto sprite = engine::load_sprite(path.string(), "ui/fuzz.png", error);
  if (!sprite) {
    FUZZ_CHECK(error.find("ui/fuzz.png") != std::string::npos, error);
    return 0;
  }
  FUZZ_CHECK(sprite->width > 0 && sprite->height > 0, "size");
  return 0;
}
