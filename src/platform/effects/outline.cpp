/*
 * Describes the outline's colour and width, with width limited to 0..10.
 */
#include "platform/effects/outline.h"

namespace platform {

void Outline::describe(engine::TypeInfo<Outline>& t) {
  t.field("color", &Outline::color).field("width", &Outline::width).range(0, 10);
}

}  // namespace platform
