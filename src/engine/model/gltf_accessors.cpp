/*
 * Turns one glTF accessor into a flat array of floats, refusing with a reason when its types, its
 * layout or a value are unfit. Two small tables give the bytes per component and the components
 * per element, and their product, the element size, drives the range checks and the stepping
 * through the buffer. The checks go from the accessor to its buffer view and on to the buffer,
 * later ones relying on earlier ones, and decoding starts once the whole range is known to lie
 * inside the view.
 */
#include "engine/model/gltf_accessors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::gltf {
namespace {

// Gives 0 for a type not listed. read_accessor fails on that before it uses the size as a divisor.
int component_bytes(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

int type_components(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;  // matrices of 2 and 3 columns are padded per column; nothing we read uses them
  }
}

// p is a bare byte position with no alignment promised, so the wider types are copied out with
// memcpy instead of being read through a cast pointer.
float read_component(const uint8_t* p, int type, bool normalise) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalise ? float(p[0]) / 255.0f : float(p[0]);
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const auto v = int8_t(p[0]);
      // The signed range reaches one step further down than up: -128 / 127 is about -1.008, so it
      // is held at -1, the same result as for -127.
      return normalise ? std::max(float(v) / 127.0f, -1.0f) : float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return normalise ? float(v) / 65535.0f : float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return normalise ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return float(v);  // indices only: exact below 2^24, which bounds every vertex count we take
    }
    default: return 0;
  }
}

}  // namespace

size_t accessor_count(const tinygltf::Model& m, int index) { return m.accessors[size_t(index)].count; }

bool read_accessor(const tinygltf::Model& m, int index, const AccessorWant& want, std::vector<float>& out,
                   int& components, std::string& why) {
  const std::string name = "accessor " + std::to_string(index);
  if (index < 0 || size_t(index) >= m.accessors.size()) {
    why = name + " does not exist (there are " + std::to_string(m.accessors.size()) + ")";
    return false;
  }
  const tinygltf::Accessor& a = m.accessors[size_t(index)];
  if (std::find(want.types.begin(), want.types.end(), a.type) == want.types.end()) {
    why = name + " has the wrong element type for its use";
    return false;
  }
  if (std::find(want.component_types.begin(), want.component_types.end(), a.componentType) ==
      want.component_types.end()) {
    why = name + " has the wrong component type for its use";
    return false;
  }
  if (a.sparse.isSparse) {
    why = name + " is sparse, which models here may not use";
    return false;
  }
  components = type_components(a.type);
  const int csize = component_bytes(a.componentType);
  if (!components || !csize) {
    why = name + " has an unknown type";
    return false;
  }
  if (a.count == 0) {
    why = name + " holds no elements";
    return false;
  }
  if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) {
    why = name + " names no existing buffer view";
    return false;
  }
  const tinygltf::BufferView& view = m.bufferViews[size_t(a.bufferView)];
  if (view.buffer < 0 || size_t(view.buffer) >= m.buffers.size()) {
    why = "buffer view " + std::to_string(a.bufferView) + " names no existing buffer";
    return false;
  }
  const std::vector<unsigned char>& data = m.buffers[size_t(view.buffer)].data;
  // Sizes from the file may be anything up to 2^64: compare without overflowing.
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
    why = "buffer view " + std::to_string(a.bufferView) + " reaches past the end of its buffer";
    return false;
  }
  const uint64_t element = uint64_t(components) * uint64_t(csize);
  // A byteStride of 0 means tightly packed, so elements then lie their own size apart: 12 bytes
  // for a VEC3 of floats.
  uint64_t stride = element;
  if (view.byteStride != 0) {
    if (view.byteStride < element || view.byteStride > 252 || view.byteStride % 4 != 0) {
      why = "buffer view " + std::to_string(a.bufferView) + " has a byte stride of " +
            std::to_string(view.byteStride) + " for elements of " + std::to_string(element) + " bytes";
      return false;
    }
    stride = view.byteStride;
  }
  if (a.byteOffset % size_t(csize) != 0) {
    why = name + " starts at an offset its components are not aligned to";
    return false;
  }
  const uint64_t count = a.count;
  const uint64_t length = view.byteLength;
  // The division bounds count first, so that (count - 1) * stride cannot overflow. The last
  // element needs its own bytes but not a full stride: in a view of 32 bytes with stride 16 and
  // elements of 12, two elements end at byte 28 and pass, three would end at 44 and fail.
  if (a.byteOffset > length || count > (length - a.byteOffset) / stride + 1 ||
      a.byteOffset + (count - 1) * stride + element > length) {
    why = name + " reaches past the end of buffer view " + std::to_string(a.bufferView);
    return false;
  }
  const uint8_t* base = data.data() + view.byteOffset + a.byteOffset;
  // Joint numbers and vertex indices are asked for with want.integers: a byte 3 must stay 3 there
  // and not become 3 / 255.
  const bool normalise = !want.integers && a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT;
  out.resize(size_t(count) * size_t(components));
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = base + i * stride;
    for (int c = 0; c < components; ++c) {
      const float f = read_component(p + size_t(c) * size_t(csize), a.componentType, normalise);
      // By now out is resized and perhaps partly filled, so its content means nothing after a
      // false result.
      if (!std::isfinite(f)) {
        why = name + " holds a value that is not a finite number (element " + std::to_string(i) + ")";
        return false;
      }
      out[i * size_t(components) + size_t(c)] = f;
    }
  }
  return true;
}

}  // namespace engine::gltf
