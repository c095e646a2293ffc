#pragma once
// Turns a parsed glTF document into the engine's Model, checking every reference and
// mirroring x (glTF is right-handed, the engine left-handed). Include from .cpp files only.
#include <string>

#include "engine/model/model.h"
#include "engine/model/tinygltf_include.h"

namespace engine::gltf {

// False with the first problem in `why` ("mesh 'Body' primitive 0: ...").
bool convert_model(const tinygltf::Model& in, Model& out, std::string& why);

// Engine space from glTF space: x is mirrored.
inline Vec3 mirror(const Vec3& v) { return {-v.x, v.y, v.z}; }
// A rotation (x, y, z, w) in glTF space becomes (x, -y, -z, w).
inline Quat mirror_rotation(float x, float y, float z, float w) { return Quat(w, x, -y, -z); }
glm::mat4 mirror(const glm::mat4& m);

}  // namespace engine::gltf
