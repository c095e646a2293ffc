#pragma once
// Reading PNG files: the one place that compiles stb_image's decoder, for the sprite loader
// (the size) and the viewer and tests (the pixels).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4, rows from the top
};

// The picture's size from the header of the PNG data in `file`, read from its current place;
// false with the decoder's reason when the header cannot be read.
bool read_png_size(std::FILE* file, int& width, int& height, std::string& error);

// Reads a PNG file as RGBA; false with the reason when it is missing or not a PNG image.
bool read_png(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace engine
