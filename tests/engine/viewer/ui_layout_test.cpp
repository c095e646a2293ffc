// Where canvases put their elements on the screen, and which button a point hits.
#include "engine/viewer/ui_layout.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/user_interface.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Checks where layout_user_interface puts canvas elements, what it leaves out, and which button a
// point hits. A test makes a Canvased, hangs elements under its canvas with element(), adds
// graphics or buttons, and then lays the world out for a given screen size. The resulting UiFrame
// is compared with pixel values worked out by hand. Its items and rectangles belong to the moment
// of the call, so a test that changes the scene has to lay it out again. Its button answers,
// however, read the live Button objects.
struct Canvased {
  Canvased() {
    UserInterface::install(tw.world());
    canvas.add_component<Canvas>();
  }
  // Writing `struct Place` here also declares the type in the surrounding namespace, which lets
  // this line stand before the definition; a reference needs no more. A null parent means the
  // canvas itself.
  SceneObject& element(const struct Place& p, SceneObject* parent = nullptr);
  testing_support::TestWorld tw;
  // Members are initialised in the order they are declared, so tw has to stay above this line,
  // which already uses it.
  SceneObject& canvas = tw.make("canvas");
};

// A RectTransform's settings.
struct Place {
  glm::vec2 anchor_min, anchor_max, pivot, position, size;
};

// Equal anchors on an axis give the element its own size there; different anchors stretch it
// between them.
Place rect(glm::vec2 amin, glm::vec2 amax, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
  return {amin, amax, pivot, pos, size};
}

SceneObject& Canvased::element(const Place& p, SceneObject* parent) {
  SceneObject& o = tw.make("element", parent ? parent : &canvas);
  RectTransform& r = o.add_component<RectTransform>();
  r.anchor_min = p.anchor_min;
  r.anchor_max = p.anchor_max;
  r.pivot = p.pivot;
  r.anchored_position = p.position;
  r.size = p.size;
  return o;
}

// Compares the corners to a thousandth of a pixel, since scaling and flipping y leave rounding
// errors in the floats.
void expect_rect(const ScreenRect& r, glm::vec2 min, glm::vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.max.x, max.x, 1e-3f);
  EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

}  // namespace

TEST(UiLayout, AnchorsPivotAndPositionPlaceTheElementInPixels) {
  // A 1920 x 1080 screen is one pixel per unit; +y of the units runs up, of the pixels down.
  struct Row {
    const char* name;
    Place r;
    glm::vec2 min, max;  // pixels
  };
  // Take "top left corner": the anchor is at units (0, 1080), and the position moves the pivot to
  // (10, 1060). With the pivot at its own top left, the element spans y 1020..1060, which flips to
  // pixels 20..60. In the stretched rows the sizes 999 and 1 do not show in the result, because
  // with a position of 0 the anchors alone set the extent on that axis.
  const std::vector<Row> rows{
      {"centred", rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}), {860, 490}, {1060, 590}},
      {"moved up and right", rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100}), {960, 440}, {1160, 540}},
      {"top left corner", rect({0, 1}, {0, 1}, {0, 1}, {10, -20}, {300, 40}), {10, 20}, {310, 60}},
      {"bottom right, pivot in its corner", rect({1, 0}, {1, 0}, {1, 0}, {-5, 5}, {100, 100}), {1815, 975}, {1915, 1075}},
      {"stretched across, fixed height", rect({0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {999, 60}), {0, 990}, {1920, 1050}},
      {"stretched both ways", rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {1, 1}), {0, 0}, {1920, 1080}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh world for the row, so that the single item counted below can only be this row's.
    Canvased c;
    SceneObject& o = c.element(row.r);
    // An element with no graphic gives no item; the image is what makes its rectangle visible in
    // the frame.
    o.add_component<Image>();
    const UiFrame f = layout_user_interface(c.tw.world(), {1920, 1080});
    ASSERT_EQ(f.items.size(), 1u);
    expect_rect(f.items[0].rect, row.min, row.max);
  }
}

TEST(UiLayout, TheCanvasIsTenEightyUnitsHighAndChildrenSitInTheirParents) {
  Canvased c;
  // The panel has no graphic, so it shapes the label's rectangle without adding an item of its
  // own.
  SceneObject& panel = c.element(rect({0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}));
  SceneObject& label = c.element(rect({1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 20}), &panel);
  label.add_component<Text>().text = "hi";
  label.get_component<Text>()->font_size = 30;
  // A 960 x 540 window: half a pixel per unit.
  const UiFrame f = layout_user_interface(c.tw.world(), {960, 540});
  // 540 pixels over the canvas height of 1080 units.
  EXPECT_FLOAT_EQ(f.scale, 0.5f);
  ASSERT_EQ(f.items.size(), 1u);
  // The panel spans units 100..500 x 100..300; the label its top right 50 x 20.
  expect_rect(f.items[0].rect, {225, 390}, {250, 400});
  // Font sizes are in units as well: 30 * 0.5.
  EXPECT_FLOAT_EQ(f.items[0].font_pixels, 15.0f);
  // A grouping object without a RectTransform passes its parent's rectangle on.
  SceneObject& group = c.tw.make("group", &panel);
  c.element(rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), &group).add_component<Image>();
  const UiFrame g = layout_user_interface(c.tw.world(), {960, 540});
  // The label was put under the panel before the group, so it remains item 0 and the new image is
  // item 1.
  ASSERT_EQ(g.items.size(), 2u);
  // The image fills the panel, units 100..500 x 100..300; halved and flipped in a height of 540, y
  // becomes 540 - 150 = 390 to 540 - 50 = 490.
  expect_rect(g.items[1].rect, {50, 390}, {250, 490});
}

TEST(UiLayout, HiddenThingsAreLeftOutAndDrawingFollowsTheHierarchy) {
  Canvased c;
  SceneObject& a = c.element(rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}));
  Image& ai = a.add_component<Image>();
  ai.color = {1, 0, 0, 0.5f};
  ai.cross_fade_alpha(0.5f, 0, false);
  SceneObject& b = c.element(rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}), &a);
  b.add_component<Text>().text = "child";
  SceneObject& d = c.element(rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}));
  d.add_component<Text>().text = "";  // an empty text draws nothing
  c.tw.frame();

  UiFrame f = layout_user_interface(c.tw.world(), {1920, 1080});
  // The image of `a` comes before its child's text; `d` gives nothing.
  ASSERT_EQ(f.items.size(), 2u);
  EXPECT_EQ(f.items[0].kind, UiItem::Kind::Image);
  EXPECT_FLOAT_EQ(f.items[0].color.w, 0.25f);  // the colour's alpha times the faded alpha
  EXPECT_EQ(f.items[1].text, "child");

  b.set_active(false);
  EXPECT_EQ(layout_user_interface(c.tw.world(), {1920, 1080}).items.size(), 1u);
  // `b` is still inactive here, so switching off the image leaves no item at all.
  ai.set_enabled(false);
  EXPECT_EQ(layout_user_interface(c.tw.world(), {1920, 1080}).items.size(), 0u);
  // Both come back first, so that the zeros below can only be the work of the canvases.
  b.set_active(true);
  ai.set_enabled(true);
  // A disabled canvas, nested or at the root, hides everything under it.
  a.add_component<Canvas>().set_enabled(false);
  // The image on the canvas's own object is hidden too, not just the child below it.
  EXPECT_EQ(layout_user_interface(c.tw.world(), {1920, 1080}).items.size(), 0u);
  a.get_component<Canvas>()->set_enabled(true);
  c.canvas.get_component<Canvas>()->set_enabled(false);
  EXPECT_EQ(layout_user_interface(c.tw.world(), {1920, 1080}).items.size(), 0u);
  c.canvas.get_component<Canvas>()->set_enabled(true);
  // Objects outside any canvas are no user interface.
  c.tw.make("loose").add_component<Text>().text = "nowhere";
  EXPECT_EQ(layout_user_interface(c.tw.world(), {1920, 1080}).items.size(), 2u);
  EXPECT_TRUE(layout_user_interface(c.tw.world(), {0, 0}).items.empty());
}

TEST(UiLayout, TheTopmostButtonTakesThePointEvenWhenItCannotBeClicked) {
  Canvased c;
  SceneObject& under = c.element(rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}));
  Button& lower = under.add_component<Button>();
  SceneObject& over = c.element(rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}));
  Button& upper = over.add_component<Button>();
  UiFrame f = layout_user_interface(c.tw.world(), {1920, 1080});
  // Each picture-less button gets a face to be seen by.
  ASSERT_EQ(f.items.size(), 2u);
  // Items are in drawing order, so the second one is the face of `over`, lying on top.
  EXPECT_EQ(f.items[1].kind, UiItem::Kind::ButtonFace);
  // The upper button covers 910..1010 x 490..590 and the lower 760..1160 x 340..740. The centre is
  // in both and goes to the one drawn last, while x = 800 is only in the lower.
  EXPECT_EQ(f.button_at({960, 540}), &upper);
  EXPECT_EQ(f.button_at({800, 540}), &lower);
  EXPECT_EQ(f.button_at({10, 10}), nullptr);
  EXPECT_TRUE(f.has_clickable_button());

  // The frame is not laid out again: the answers below come from the buttons' present state.
  upper.interactable = false;
  // A button that cannot be clicked still blocks the one beneath it, so the point does not fall
  // through to `lower`.
  EXPECT_EQ(f.button_at({960, 540}), &upper);
  lower.interactable = false;
  EXPECT_FALSE(f.has_clickable_button());
}
