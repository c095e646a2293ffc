/*
 * Walks the hierarchy under each topmost canvas and turns it into a flat UiFrame. Rectangles are
 * worked out in units with y up, each from its parent's, and converted to pixels with y down only
 * when stored. An object's own items are added before its children's, so list order is drawing
 * order, and button_at() searches the button list backwards to find the one on top.
 */
#include "engine/viewer/ui_layout.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// A rectangle in user-interface units, origin bottom left, +y up.
struct UnitRect {
  glm::vec2 min, max;
};

// Each axis is settled by itself. With a parent 0..1920 wide, both anchors at 0.5, position 100,
// size 200 and pivot 0.5, the pivot lands at 1060 and the result is 960..1160. With anchors 0 and
// 1 and position 10 it is 10..1930.
UnitRect place(const RectTransform& r, const UnitRect& parent) {
  const glm::vec2 span = parent.max - parent.min;
  const glm::vec2 a0 = parent.min + span * r.anchor_min;
  const glm::vec2 a1 = parent.min + span * r.anchor_max;
  UnitRect out{};
  for (int axis = 0; axis < 2; ++axis) {
    if (a0[axis] == a1[axis]) {
      // A negative size counts as zero, so max never falls below min here.
      const float length = std::max(r.size[axis], 0.0f);
      const float pivot_at = a0[axis] + r.anchored_position[axis];
      out.min[axis] = pivot_at - length * r.pivot[axis];
      out.max[axis] = out.min[axis] + length;
    } else {
      out.min[axis] = a0[axis] + r.anchored_position[axis];
      out.max[axis] = a1[axis] + r.anchored_position[axis];
    }
  }
  return out;
}

struct Builder {
  UiFrame& frame;
  float canvas_height;

  // Flipping y swaps the edges: the upper edge in units becomes the smaller screen y. At scale
  // 2/3, units 980..1080 become pixels 0..66.7.
  ScreenRect to_screen(const UnitRect& u) const {
    const float s = frame.scale;
    return {{u.min.x * s, (canvas_height - u.max.y) * s}, {u.max.x * s, (canvas_height - u.min.y) * s}};
  }

  void visit(const SceneObject& o, const UnitRect& parent, bool is_root) {
    if (!o.active_in_hierarchy() || o.hidden() || o.destroy_pending()) return;
    for (const Canvas* c : o.get_components<Canvas>()) {
      if (!c->enabled()) return;  // a disabled canvas hides everything under it
    }
    UnitRect rect = parent;
    // A root canvas fills the whole screen, whatever its own RectTransform says.
    if (!is_root) {
      if (const RectTransform* r = o.get_component<RectTransform>()) rect = place(*r, parent);
    }
    const ScreenRect screen = to_screen(rect);
    Button* button = nullptr;
    // If several buttons are enabled, the last one found is used.
    for (Button* b : o.get_components<Button>()) {
      if (b->enabled()) button = b;
    }
    bool drew_face = false;
    for (const Image* img : o.get_components<Image>()) {
      if (!img->enabled()) continue;
      UiItem item;
      item.kind = UiItem::Kind::Image;
      item.rect = screen;
      item.color = {img->color.r, img->color.g, img->color.b, img->drawn_alpha()};
      item.sprite = img->sprite;
      item.button = button;
      frame.items.push_back(std::move(item));
      drew_face = true;
    }
    if (button) {
      if (!drew_face) {
        // A button with no picture of its own still has to be seen to be clicked.
        UiItem face;
        face.kind = UiItem::Kind::ButtonFace;
        face.rect = screen;
        face.color = {0.85f, 0.85f, 0.85f, 1.0f};
        face.button = button;
        frame.items.push_back(std::move(face));
      }
      // Recorded even when not clickable, so that it still covers buttons beneath it.
      frame.buttons.push_back({button, screen});
    }
    for (const Text* t : o.get_components<Text>()) {
      if (!t->enabled() || t->text.empty()) continue;
      UiItem item;
      item.kind = UiItem::Kind::Text;
      item.rect = screen;
      item.color = {t->color.r, t->color.g, t->color.b, t->color.a};
      item.text = t->text;
      item.font_pixels = float(t->font_size) * frame.scale;
      item.alignment = t->alignment;
      item.button = button;
      frame.items.push_back(std::move(item));
    }
    for (const Transform* child : o.transform().children()) visit(child->object(), rect, false);
  }
};

// The object's nearest ancestor carrying a canvas, if any.
bool under_another_canvas(const SceneObject& o) {
  // Starts at the parent, so the object's own canvas does not count. A nested canvas is reached
  // through visit() from the outer one; taking it as a root too would draw it twice.
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) {
    if (t->object().get_component<Canvas>()) return true;
  }
  return false;
}

}  // namespace

Button* UiFrame::button_at(glm::vec2 point) const {
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    if (it->rect.contains(point)) return it->button.get();
  }
  return nullptr;
}

bool UiFrame::has_clickable_button() const {
  for (const UiButtonArea& b : buttons) {
    if (const Button* button = b.button.get(); button && button->clickable()) return true;
  }
  return false;
}

UiFrame layout_user_interface(World& world, glm::vec2 screen_pixels) {
  UiFrame frame;
  // Written as a negated test so that NaN is refused as well as zero and negative sizes.
  if (!(screen_pixels.x > 0 && screen_pixels.y > 0)) return frame;
  // A 1280 x 720 screen gives a scale of 2/3, and so a canvas 1280 / (2/3) = 1920 units wide.
  frame.scale = screen_pixels.y / kCanvasReferenceHeight;
  Builder builder{frame, kCanvasReferenceHeight};
  const UnitRect screen{{0, 0}, {screen_pixels.x / frame.scale, kCanvasReferenceHeight}};
  for (const SceneObject* o : world.objects()) {
    if (!o->get_component<Canvas>() || under_another_canvas(*o)) continue;
    builder.visit(*o, screen, true);
  }
  return frame;
}

}  // namespace engine
