#pragma once
// Lays the user interface out for a screen: every enabled canvas on an active object, its
// elements in hierarchy order (parents before children, children in order), each with its
// rectangle in screen pixels. The viewer draws the result and hit-tests buttons against the
// rectangles it drew. No window is needed, so layouts are checked in tests.
//
// Units: a canvas is 1080 user-interface units high whatever the window's size, and as
// wide as the window's shape makes it (a 16:9 window gives 1920 x 1080). An element's
// rectangle comes from its RectTransform inside its parent's rectangle: along an axis where
// the anchors meet, the pivot sits `anchored_position` from the anchor point and the element
// is `size` long; along an axis where they differ, it spans from anchor to anchor, shifted by
// `anchored_position` (the size is not used there). An object without a RectTransform takes
// its parent's rectangle.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/text.h"

namespace engine {

class World;
class Button;
struct Sprite;

inline constexpr float kCanvasReferenceHeight = 1080.0f;

// Pixels, origin top left, +y down (as the screen is drawn).
struct ScreenRect {
  glm::vec2 min{0, 0};
  glm::vec2 max{0, 0};
  glm::vec2 size() const { return max - min; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

struct UiItem {
  enum class Kind { Image, ButtonFace, Text };
  Kind kind = Kind::Image;
  ScreenRect rect;
  glm::vec4 color{1, 1, 1, 1};   // alpha already multiplied by the image's drawn alpha
  std::shared_ptr<Sprite> sprite; // Image: none draws a plain rectangle
  std::string text;               // Text
  float font_pixels = 14;         // Text: the font size in pixels
  TextAlignment alignment = TextAlignment::UpperLeft;
  Ref<Button> button;             // the button this item belongs to, if any
};

struct UiButtonArea {
  Ref<Button> button;
  ScreenRect rect;
};

struct UiFrame {
  std::vector<UiItem> items;         // in drawing order
  std::vector<UiButtonArea> buttons; // in drawing order: the last one that contains a point is on top
  float scale = 1;                   // pixels per user-interface unit

  // The topmost button under `point`, clickable or not (a greyed-out button still covers
  // what lies under it). Null when none.
  Button* button_at(glm::vec2 point) const;
  // Whether any button drawn is clickable now: such a screen wants the pointer free.
  bool has_clickable_button() const;
};

UiFrame layout_user_interface(World& world, glm::vec2 screen_pixels);

}  // namespace engine
