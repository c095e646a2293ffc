/*
 * Holds the settings of a piece of on-screen text as plain data, together with the names of its
 * alignment values.
 */
#pragma once
// Text: a string drawn on a canvas.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {

// Runs row by row from the top, in the same order as the names below; a value added or moved here
// needs the same change there.
enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
template <>
struct EnumNames<TextAlignment> {
  // A name's position equals its enum value: MiddleCenter is 4, and names[4] is "MiddleCenter".
  static constexpr std::array<std::string_view, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                         "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                         "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class Text : public Component {
  GAME_COMPONENT(Text)

 public:
  static void describe(TypeInfo<Text>& t);

  std::string text;
  int font_size = 14;              // UI units [Limit: 1..300]
  Color color{0.2f, 0.2f, 0.2f, 1.0f};
  TextAlignment alignment = TextAlignment::UpperLeft;
};

}  // namespace engine
