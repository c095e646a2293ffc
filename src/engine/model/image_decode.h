#pragma once
// PNG pictures embedded in or named by a model. Reading a model checks only each picture's
// header (its size); the pixels are decoded, to 8-bit RGBA, when something draws them, so a
// headless run never pays for pictures it cannot show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, top row first
};

// The picture's size from its header alone. False with the reason when the bytes are not a
// PNG, or either side exceeds `max_side`.
bool read_image_size(const uint8_t* bytes, size_t size, int max_side, int& width, int& height, std::string& why);

// The header's checks, then the pixels. False with the reason, also when the header is sound
// but the picture's data is damaged.
bool decode_image(const uint8_t* bytes, size_t size, int max_side, DecodedImage& out, std::string& why);

}  // namespace engine
