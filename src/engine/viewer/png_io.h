#pragma once
// PNG files for the viewer: screenshots out, sprite pictures in.
#include <string>

#include "engine/io/png_file.h"  // the reading half: read_png

namespace engine {

// Writes the image; false with the reason when the file cannot be written.
bool write_png(const std::string& path, const RgbaImage& image, std::string& error);

}  // namespace engine
