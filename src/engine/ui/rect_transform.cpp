/*
 * Registers the layout fields by name for the type registry. A min or range applies to the field
 * named just before it, so the order of the chain matters; anchored_position has no limit.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

void RectTransform::describe(TypeInfo<RectTransform>& t) {
  t.field("anchored_position", &RectTransform::anchored_position)
      .field("size", &RectTransform::size)
      .min(0)
      .field("anchor_min", &RectTransform::anchor_min)
      .range(0, 1)
      .field("anchor_max", &RectTransform::anchor_max)
      .range(0, 1)
      .field("pivot", &RectTransform::pivot)
      .range(0, 1);
}

}  // namespace engine
