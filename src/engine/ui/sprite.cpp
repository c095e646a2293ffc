/*
 * Turns a PNG file into a Sprite holding its path and pixel size, or into null with a reason in
 * `error`. The signature is checked before the size is read, and the file is closed before either
 * result is judged, so the failure returns below need no cleanup.
 */
#include "engine/ui/sprite.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "engine/io/png_file.h"

namespace engine {

std::shared_ptr<Sprite> load_sprite(const std::string& full_path, const std::string& relative_path,
                                    std::string& error) {
  std::FILE* f = std::fopen(full_path.c_str(), "rb");
  if (!f) {
    error = "cannot open sprite '" + relative_path + "'";
    return nullptr;
  }
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::array<unsigned char, 8> head{};
  const size_t got = std::fread(head.data(), 1, head.size(), f);
  int w = 0, h = 0;
  std::string why;
  bool ok = false;
  if (got == head.size() && head == kSignature) {
    // The signature check consumed eight bytes; the size reader starts from the first byte again.
    std::rewind(f);
    ok = read_png_size(f, w, h, why);
  }
  std::fclose(f);
  if (got != head.size() || head != kSignature) {
    error = "sprite '" + relative_path + "' is not a PNG image";
    return nullptr;
  }
  if (!ok || w <= 0 || h <= 0) {
    error = "sprite '" + relative_path + "' is a damaged PNG image (" + (ok ? "no pixels" : why) + ")";
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->path = relative_path;
  sprite->width = w;
  sprite->height = h;
  return sprite;
}

}  // namespace engine
