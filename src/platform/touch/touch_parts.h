#pragma once
// The pieces of the on-screen touch layout, placed in a scene under the touch-controls panel:
//   TouchButton  a button held by a finger: holds a named input button (repeating its press
//                while held, for the fire button), or flips a named switch when touched
//   TouchStick   a floating stick: appears where a finger lands inside its zone and drives
//                the move axes while the finger drags
//   TouchLook    a zone where a dragging finger turns the view, as the mouse does
//   TouchLayout  sizes the panel's controls for the screen's DPI and the player's size and
//                opacity preferences, and keeps them inside the safe margins
// The touch-controls kit (touch_controls.h) hands fingers to them.
#include <glm/vec2.hpp>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_registry.h"

namespace engine {
class RectTransform;
class Image;
class Text;
}  // namespace engine

namespace platform {

class TouchButton : public engine::Component {
  GAME_COMPONENT(TouchButton)

 public:
  static void describe(engine::TypeInfo<TouchButton>& t);

  std::string input;           // the project's button held while touched ("Fire1"); empty: none
  float repeatInterval = 0;    // seconds between repeated presses while held; 0: held once [Limit: >= 0]
  std::string toggle;          // a switch flipped when touched ("flashlight"); empty: none
};

class TouchStick : public engine::Component {
  GAME_COMPONENT(TouchStick)

 public:
  static void describe(engine::TypeInfo<TouchStick>& t);

  glm::vec2 zoneMin{0.0f, 0.0f};   // where a finger may land, screen fractions from the top left
  glm::vec2 zoneMax{0.5f, 1.0f};
  float radius = 130;              // UI units of full deflection at size 100 % [Limit: > 0]
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  engine::Ref<engine::RectTransform> base;  // shown under the finger while it is down
  engine::Ref<engine::RectTransform> knob;  // follows the finger within the radius

  // Shows the stick with its centre at `origin` and the knob `offset` from it (UI units,
  // +y up, from the canvas's lower left); hides it when `shown` is false.
  void place(bool shown, glm::vec2 origin, glm::vec2 offset);
};

class TouchLook : public engine::Component {
  GAME_COMPONENT(TouchLook)

 public:
  static void describe(engine::TypeInfo<TouchLook>& t);

  glm::vec2 zoneMin{0.5f, 0.0f};  // screen fractions from the top left
  glm::vec2 zoneMax{1.0f, 1.0f};
  // Pointer pixels the view turns by per UI unit dragged (the mouse's turn rate applies).
  float sensitivity = 0.6f;       // [Limit: > 0]
};

// Preference keys (whole percents).
inline constexpr const char* kTouchSizeKey = "touchControlsSize";        // 50..200, default 100
inline constexpr const char* kTouchOpacityKey = "touchControlsOpacity";  // 10..100, default 80

class TouchLayout : public engine::Component {
  GAME_COMPONENT(TouchLayout)

 public:
  static void describe(engine::TypeInfo<TouchLayout>& t);

  // The screen the controls are drawn for at their authored size: a phone's 1080 pixels
  // high at 400 dpi. Other screens scale them so they keep their size under the thumb.
  float referenceDpi = 400;       // [Limit: > 0]
  float safeMargin = 24;          // UI units at the reference screen kept clear of the edges [Limit: >= 0]
  // The controls only a touch screen needs (stick, fire, jump...): shown on touch screens
  // only. Elsewhere the panel keeps its authored size and opacity, for the mouse.
  engine::Ref<engine::SceneObject> touchOnly;

  float scale() const { return scale_; }    // the factor applied now
  float opacity() const { return opacity_; }

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  struct Authored {
    engine::Ref<engine::RectTransform> rect;
    glm::vec2 position{0, 0}, size{0, 0};
    bool top_level = false;
  };
  struct AuthoredImage {
    engine::Ref<engine::Image> image;
    float alpha = 1;
  };
  struct AuthoredText {
    engine::Ref<engine::Text> text;
    int font_size = 14;
  };
  void record();
  void apply(float scale, float opacity, glm::vec2 canvas);
  std::vector<Authored> rects_;
  std::vector<AuthoredImage> images_;
  std::vector<AuthoredText> texts_;
  float scale_ = 1, opacity_ = 1;
  bool size_reported_ = false, opacity_reported_ = false;
  glm::vec2 canvas_{0, 0};
};

}  // namespace platform
