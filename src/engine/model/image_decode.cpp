/*
 * Reads PNG pictures from memory behind one shared set of checks: read_image_size() looks at the
 * header alone, and decode_image() goes through it before stb_image unpacks any pixels. Both fill
 * their results only on success and otherwise leave the reason in `why`.
 */
#include "engine/model/image_decode.h"

#include <climits>

// The model reader's own copy of stb_image, static like the sprite loader's and the viewer's,
// and limited to PNG: models carry no other picture format.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_STDIO
#include <stb_image.h>

namespace engine {

bool read_image_size(const uint8_t* bytes, size_t size, int max_side, int& width, int& height, std::string& why) {
  // stb_image takes the length as an int, so anything above INT_MAX has to stop here, before the
  // casts.
  if (!bytes || size == 0 || size > size_t(INT_MAX)) {
    why = "it holds no picture";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, int(size), &w, &h, &channels)) {
    why = "it is not a PNG picture";
    return false;
  }
  if (w <= 0 || h <= 0 || w > max_side || h > max_side) {
    why = "it is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; each side may be at most " +
          std::to_string(max_side);
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool decode_image(const uint8_t* bytes, size_t size, int max_side, DecodedImage& out, std::string& why) {
  int w = 0, h = 0, channels = 0;
  if (!read_image_size(bytes, size, max_side, w, h, why)) return false;
  // The final 4 asks for RGBA whatever the file stores, while `channels` receives the file's own
  // count. The copy below therefore takes four bytes a pixel: 16 x 16 gives 1024.
  unsigned char* data = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
  if (!data) {
    const char* reason = stbi_failure_reason();
    why = std::string("its PNG data is damaged (") + (reason ? reason : "unreadable") + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace engine
