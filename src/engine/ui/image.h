#pragma once
// Image: a sprite (or a plain rectangle) drawn on a canvas in a colour, with an alpha
// cross-fade on top of the colour's own alpha (overlays fade in and out with it).
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image : public Component {
  GAME_COMPONENT(Image)

 public:
  static void describe(TypeInfo<Image>& t);

  std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of `color`
  Color color{1.0f, 1.0f, 1.0f, 1.0f};

  // Fades the rendered alpha from its value now to `target` (clamped to 0..1) over
  // `duration` seconds of game time, or of real time when `ignore_time_scale`. A new call
  // replaces a running fade and starts from where that one had got to. A duration of 0 or
  // less sets the alpha at once. A target that is not a number is refused (logged once).
  void cross_fade_alpha(float target, float duration, bool ignore_time_scale);

  // The fade's value at this frame's time, 0..1; 1 until a fade is asked for. The fade is
  // read off the world's clocks, so it is exact whatever phase asks and needs no ticking.
  float rendered_alpha() const;
  bool fading() const;
  // What the viewer multiplies the picture by.
  float drawn_alpha() const { return color.a * rendered_alpha(); }

 private:
  struct Fade {
    float from = 1.0f;
    float to = 1.0f;
    double start = 0.0;   // on the fade's own clock
    float duration = 0.0f;
    bool unscaled = false;
  };
  double clock(bool unscaled) const;
  float value_of(const Fade& f) const;

  float alpha_ = 1.0f;  // the settled alpha when no fade runs
  std::optional<Fade> fade_;
  bool reported_nan_ = false;
};

}  // namespace engine
