/*
 * Registers the touch parts' scene fields, positions the floating stick's graphics, and fits the
 * panel's controls to the screen. TouchLayout records the authored sizes, positions, alphas and
 * font sizes once at start. On each frame it derives a scale, an opacity and a canvas size, and
 * reapplies them when one has changed. Results are computed from the recorded values, never from
 * the current ones, so repeated changes do not add up.
 */
#include "platform/touch/touch_parts.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/viewer/ui_layout.h"

namespace platform {

void TouchButton::describe(engine::TypeInfo<TouchButton>& t) {
  t.field("input", &TouchButton::input)
      .field("repeatInterval", &TouchButton::repeatInterval)
      .field("toggle", &TouchButton::toggle);
}

void TouchStick::describe(engine::TypeInfo<TouchStick>& t) {
  t.field("zoneMin", &TouchStick::zoneMin)
      .field("zoneMax", &TouchStick::zoneMax)
      .field("radius", &TouchStick::radius)
      .field("horizontalAxis", &TouchStick::horizontalAxis)
      .field("verticalAxis", &TouchStick::verticalAxis)
      .field("base", &TouchStick::base)
      .field("knob", &TouchStick::knob);
}

// Both anchors collapse to the lower left corner, so `origin` serves directly as the anchored
// position. The knob is placed on its own rather than relative to the base: origin (200, 150) with
// offset (30, -10) puts it at (230, 140). Either graphic may be unset.
void TouchStick::place(bool shown, glm::vec2 origin, glm::vec2 offset) {
  if (engine::RectTransform* b = base.get()) {
    b->object().set_active(shown);
    b->anchor_min = b->anchor_max = {0.0f, 0.0f};
    b->anchored_position = origin;
  }
  if (engine::RectTransform* k = knob.get()) {
    k->object().set_active(shown);
    k->anchor_min = k->anchor_max = {0.0f, 0.0f};
    k->anchored_position = origin + offset;
  }
}

void TouchLook::describe(engine::TypeInfo<TouchLook>& t) {
  t.field("zoneMin", &TouchLook::zoneMin).field("zoneMax", &TouchLook::zoneMax).field("sensitivity", &TouchLook::sensitivity);
}

void TouchLayout::describe(engine::TypeInfo<TouchLayout>& t) {
  t.field("referenceDpi", &TouchLayout::referenceDpi)
      .field("safeMargin", &TouchLayout::safeMargin)
      .field("touchOnly", &TouchLayout::touchOnly);
}

namespace {

// A percent preference within its range; a stored value outside it is reported once and
// the nearest allowed value is used (the store keeps what it has).
float percent(const engine::World& world, const char* key, int lo, int hi, int fallback, bool& reported) {
  const auto* prefs = world.find_service<engine::Preferences>();
  const int32_t v = prefs ? prefs->get_int(key, fallback) : fallback;
  // `reported` belongs to the caller and is never reset here, so one bad value is logged rather
  // than one per frame. A stored 250 in the range 50 to 200 yields 2.0.
  if ((v < lo || v > hi) && !reported) {
    engine::log_errorf("Touch controls: preference '{}' is {}, outside {}..{}; using {}", key, v, lo, hi,
                       std::clamp<int32_t>(v, lo, hi));
    reported = true;
  }
  return float(std::clamp<int32_t>(v, lo, hi)) / 100.0f;
}

}  // namespace

void TouchLayout::record() {
  // The panel's own rectangle spans the screen; its descendants are the controls.
  std::vector<engine::Transform*> stack(transform().children().rbegin(), transform().children().rend());
  // Depth-first walk with an explicit stack; children are pushed in reverse so they come off in
  // their scene order.
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    engine::SceneObject& o = t->object();
    if (auto* r = o.get_component<engine::RectTransform>()) {
      // Direct children of the panel are marked top level, because apply keeps those inside the
      // screen and lets deeper parts move with them.
      rects_.push_back({r, r->anchored_position, r->size, t->parent() == &transform()});
    }
    if (auto* i = o.get_component<engine::Image>()) images_.push_back({i, i->color.a});
    if (auto* x = o.get_component<engine::Text>()) texts_.push_back({x, x->font_size});
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
}

// Must run before the first apply, or scaled values would be recorded as the authored ones.
void TouchLayout::on_start() { record(); }

void TouchLayout::on_frame() {
  const auto* app = world().find_service<engine::Application>();
  const engine::ScreenInfo screen = app ? app->screen() : engine::ScreenInfo{};
  const float size = screen.touch ? percent(world(), kTouchSizeKey, 50, 200, 100, size_reported_) : 1.0f;
  const float opacity =
      screen.touch ? percent(world(), kTouchOpacityKey, 10, 100, 80, opacity_reported_) : 1.0f;
  // Pixels per UI unit are height / 1080; a control keeps its physical size when its UI
  // size follows the DPI over that. Clamped so a desktop window's low DPI stays usable.
  const float ref = referenceDpi > 0 ? referenceDpi : 400.0f;
  // At 400 dpi and 1080 pixels high this is 1. At 560 dpi and 1440 high it is 560 / 400 * 1080 /
  // 1440 = 1.05.
  const float physical = screen.dpi / ref * engine::kCanvasReferenceHeight / float(screen.height);
  if (engine::SceneObject* group = touchOnly.get(); group && group->active_self() != screen.touch) {
    group->set_active(screen.touch);
  }
  // The player's size preference is multiplied in before the clamp, so it cannot push the scale
  // past 0.5 to 2.5.
  const float scale = screen.touch ? std::clamp(physical * size, 0.5f, 2.5f) : 1.0f;
  // The canvas height is fixed and the width follows the aspect ratio: a 2400 by 1080 screen is
  // 2400 units wide.
  const glm::vec2 canvas{engine::kCanvasReferenceHeight * float(screen.width) / float(screen.height),
                         engine::kCanvasReferenceHeight};
  // `canvas_` starts at zero, so the first frame gets through; later frames stop here until
  // something changes.
  if (scale == scale_ && opacity == opacity_ && canvas == canvas_) return;
  apply(scale, opacity, canvas);
}

void TouchLayout::apply(float scale, float opacity, glm::vec2 canvas) {
  scale_ = scale;
  opacity_ = opacity;
  canvas_ = canvas;
  const float margin = safeMargin * scale;
  for (const Authored& a : rects_) {
    engine::RectTransform* r = a.rect.get();
    if (!r || r->anchor_min != r->anchor_max) continue;  // stretched parts follow their parent
    r->size = a.size * scale;
    r->anchored_position = a.position * scale;
    if (!a.top_level) continue;
    // Keep the whole control inside the screen less the margin, at its anchor's side.
    for (int axis = 0; axis < 2; ++axis) {
      // Example with scale 1, margin 24 and a canvas 1920 wide: a control anchored at 1, position
      // -80, size 200, pivot 0.5 spans 1740 to 1940. The limit is 1896, so it moves left by 44 to
      // position -124.
      const float anchor = r->anchor_min[axis] * canvas[axis];
      const float lo = anchor + r->anchored_position[axis] - r->size[axis] * r->pivot[axis];
      const float hi = lo + r->size[axis];
      if (lo < margin) r->anchored_position[axis] += margin - lo;
      if (hi > canvas[axis] - margin) r->anchored_position[axis] -= hi - (canvas[axis] - margin);
    }
  }
  for (const AuthoredImage& i : images_) {
    // Opacity multiplies the authored alpha, so a half-transparent image at 80 % ends at 0.4.
    if (engine::Image* image = i.image.get()) image->color.a = i.alpha * opacity;
  }
  for (const AuthoredText& t : texts_) {
    // Font sizes are whole numbers: 14 at scale 1.05 is 14.7 and becomes 15.
    if (engine::Text* text = t.text.get()) text->font_size = std::clamp(int(std::lround(float(t.font_size) * scale)), 1, 300);
  }
}

}  // namespace platform
