#pragma once
// Checked reads of glTF accessors: every index, offset, stride and count is tested against
// the buffers before a byte is read. Include from the model reader's .cpp files only.
#include <string>
#include <vector>

#include "engine/model/tinygltf_include.h"

namespace engine::gltf {

// What an accessor may be for one use.
struct AccessorWant {
  std::vector<int> types;            // TINYGLTF_TYPE_* accepted
  std::vector<int> component_types;  // TINYGLTF_COMPONENT_TYPE_* accepted
  bool integers = false;             // read integer components as they are, not normalised
};

// Reads accessor `index` as floats, `components` per element (the accessor's type), into
// `out`. Integer components are normalised to 0..1 (or -1..1) unless `want.integers`. On
// failure says why in `why` ("accessor 3: ...").
bool read_accessor(const tinygltf::Model& m, int index, const AccessorWant& want, std::vector<float>& out,
                   int& components, std::string& why);

// The number of elements of accessor `index` (which must exist).
size_t accessor_count(const tinygltf::Model& m, int index);

}  // namespace engine::gltf
