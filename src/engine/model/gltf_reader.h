#pragma once
// Reads glTF 2.0 models (.gltf with its buffers and images, or .glb) into the engine's Model.
// A model file is untrusted input: every index, count, offset and stride is checked before it
// is used, files it names must lie in the model's own folder, and sizes are capped, so a bad
// file is refused with "file: what is wrong and where" and nothing is half-loaded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/model/model.h"

namespace engine {

// Upper bounds on what one model may hold.
inline constexpr size_t kMaxModelFileBytes = size_t(64) << 20;  // the file and each file it names
inline constexpr int kMaxModelImageSide = 4096;                 // pixels
inline constexpr int kMaxSkinJoints = 128;                      // the viewer's joint uniform block
inline constexpr int kMaxMorphTargets = 32;
inline constexpr int kMaxModelNodes = 4096;

// `relative_path` names the file in messages; external buffers and images are looked up
// next to it and may not leave its folder.
std::shared_ptr<Model> read_model_file(const std::string& full_path, const std::string& relative_path,
                                       std::string& error);

// A whole model in memory (tests, fuzzing): it may name no external files.
std::shared_ptr<Model> read_model_bytes(const uint8_t* data, size_t size, const std::string& where,
                                        std::string& error);

}  // namespace engine
