#include "engine/viewer/png_io.h"

#include <cerrno>
#include <cstring>

// The viewer's own copy of the encoder, kept static so it cannot clash with the system's stb
// library that Dear ImGui's package links in.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace engine {

bool write_png(const std::string& path, const RgbaImage& image, std::string& error) {
  // The encoder gets no buffer length, so a short buffer would be read past its end. A 2 by 3
  // picture must hold exactly 24 bytes.
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
    error = "the picture has no pixels";
    return false;
  }
  // Cleared first, so that a value found after a failed write is not left over from an earlier
  // call.
  errno = 0;
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    error = errno ? std::strerror(errno) : "the PNG encoder failed";
    return false;
  }
  return true;
}

}  // namespace engine
