#pragma once
// PNG pictures embedded in or named by a model, decoded to 8-bit RGBA.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, top row first
};

// False with the reason when the bytes are not a PNG, or either side exceeds `max_side`
// (checked from the header, before any pixel is decoded).
bool decode_image(const uint8_t* bytes, size_t size, int max_side, DecodedImage& out, std::string& why);

}  // namespace engine
