/*
 * Writes and reads pictures as PNG files through the stb codecs, with 4 bytes per pixel and rows
 * packed without padding. On failure both functions return false with a reason in error, and
 * read_png() leaves the image as it was.
 */
#include "engine/viewer/png_io.h"

#include <cerrno>
#include <cstring>

// The viewer's own copies of the stb codecs, kept static so they cannot clash with the
// sprite loader's stb_image elsewhere in the engine.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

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

bool read_png(const std::string& path, RgbaImage& image, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, which is why the copy below counts 4 bytes
  // per pixel and ignores `channels`.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = why ? why : "unreadable";
    return false;
  }
  image.width = w;
  image.height = h;
  image.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace engine
