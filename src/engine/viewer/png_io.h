#pragma once
// PNG files for the viewer: screenshots out, sprite pictures in.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4, rows from the top
};

// Writes the image; false with the reason when the file cannot be written.
bool write_png(const std::string& path, const RgbaImage& image, std::string& error);
// Reads a PNG file as RGBA; false with the reason when it is missing or not a PNG image.
bool read_png(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace engine
