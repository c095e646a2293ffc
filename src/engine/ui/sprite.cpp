/*
 * Reads the size of a PNG without decoding its pixels. load_sprite() compares the first 8 bytes
 * with the PNG signature, then lets stb_image parse the header. Each failure fills error, naming
 * the relative path, and returns null.
 */
#include "engine/ui/sprite.h"

#include <array>
#include <cstdio>
#include <cstring>

// The one translation unit that compiles stb_image; kept static so that no other library's
// copy can clash with it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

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
  int w = 0, h = 0, channels = 0;
  int ok = 0;
  if (got == head.size() && head == kSignature) {
    // The signature check has moved the file position 8 bytes on, and stb_image reads from the
    // current position, so it has to go back to the start.
    std::rewind(f);
    ok = stbi_info_from_file(f, &w, &h, &channels);
  }
  // Closed before the results are judged, so the early returns below leave no file open.
  std::fclose(f);
  // A file shorter than 8 bytes ends here too, and is reported as no PNG rather than as a damaged
  // one.
  if (got != head.size() || head != kSignature) {
    error = "sprite '" + relative_path + "' is not a PNG image";
    return nullptr;
  }
  if (!ok || w <= 0 || h <= 0) {
    const char* why = stbi_failure_reason();
    error = "sprite '" + relative_path + "' is a damaged PNG image (" + (why ? why : "unreadable header") + ")";
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->path = relative_path;
  sprite->width = w;
  sprite->height = h;
  return sprite;
}

}  // namespace engine
