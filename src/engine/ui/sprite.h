#pragma once
// Sprite: a picture for user-interface images, loaded from a PNG file under content/
// ({"sprite": "ui/key.png"} in a scene). Only its size is read here; the viewer decodes the
// pixels when it draws.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/field_codec.h"

namespace engine {

struct Sprite {
  std::string path;  // relative to content/
  int width = 0;     // pixels [Limit: > 0]
  int height = 0;    // pixels [Limit: > 0]
};

template <>
struct AssetTraits<Sprite> {
  static constexpr std::string_view kKind = "sprite";
};

// The asset loader of the kind "sprite": null, with the reason in `error`, when the file is
// not a readable PNG image.
std::shared_ptr<Sprite> load_sprite(const std::string& full_path, const std::string& relative_path,
                                    std::string& error);

}  // namespace engine
