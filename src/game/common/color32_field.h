#pragma once
// Scene fields of 8-bit colours (engine::Color32). Scenes write them like every other colour,
// [r, g, b, a] in 0..1 or "#RRGGBB(AA)"; each channel is stored as the nearest of 0..255,
// so "#FF8000" and [1, 0.5019608, 0] name the same bytes.
#include <cstdint>

#include "engine/core/field_codec.h"
#include "engine/math/scalar.h"
#include "engine/math/types.h"

template <>
struct engine::FieldCodec<engine::Color32> {
  static FieldType type() { return detail::make_type(FieldKind::Color); }
  static FieldValue get(const Color32& c) {
    const Color f = to_color(c);
    return FieldValue(glm::vec4(f.r, f.g, f.b, f.a));
  }
  // Refuses channels outside 0..1 (and NaN) rather than wrapping them into a byte.
  static bool set(Color32& out, const FieldValue& v) {
    const auto* g = v.as<glm::vec4>();
    if (!g) return false;
    const float channels[4] = {g->x, g->y, g->z, g->w};
    std::uint8_t bytes[4] = {};
    for (int i = 0; i < 4; ++i) {
      if (!(channels[i] >= 0.0f && channels[i] <= 1.0f)) return false;
      bytes[i] = static_cast<std::uint8_t>(round_to_int(channels[i] * 255.0f, 0));
    }
    out = Color32{bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
  }
};
