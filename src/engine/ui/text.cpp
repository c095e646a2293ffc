/*
 * Registers the text's fields and their limits. The colour is a property rather than a field
 * because it is converted between Color and a four-number vector on each read and write.
 */
#include "engine/ui/text.h"

#include "engine/ui/ui_color.h"

namespace engine {

void Text::describe(TypeInfo<Text>& t) {
  t.field("text", &Text::text)
      .field("font_size", &Text::font_size)
      .range(1, 300)
      .property(
          "color", [](const Text& x) { return vec4_from_color(x.color); }, [](Text& x, glm::vec4 v) { x.color = color_from_vec4(v); })
      .range(0, 1)
      .field("alignment", &Text::alignment);
}

}  // namespace engine
