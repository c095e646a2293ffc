#include "engine/io/png_file.h"

// The project's only copy of the decoder. Static, so that the copy in the system's stb
// library (which Dear ImGui's package links in) can never be taken for it, or it for that one.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace engine {

bool read_png_size(std::FILE* file, int& width, int& height, std::string& error) {
  int channels = 0;
  if (stbi_info_from_file(file, &width, &height, &channels)) return true;
  const char* why = stbi_failure_reason();
  error = why ? why : "unreadable header";
  return false;
}

bool read_png(const std::string& path, RgbaImage& image, std::string& error) {
  int w = 0, h = 0, channels = 0;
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
