/*
 * Works out a fade's alpha from the world's clock whenever it is asked for, so nothing has to be
 * updated while a fade runs. cross_fade_alpha() stores the starting alpha, the target and the
 * start time; value_of() blends between them. fade_ stays set after the fade has ended, and
 * value_of() then keeps returning the target.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"
#include "engine/ui/ui_color.h"

namespace engine {

void Image::describe(TypeInfo<Image>& t) {
  t.field("sprite", &Image::sprite)
      .property(
          "color", [](const Image& x) { return vec4_from_color(x.color); },
          [](Image& x, glm::vec4 v) { x.color = color_from_vec4(v); })
      .range(0, 1);
}

double Image::clock(bool unscaled) const {
  const Time& t = world().time();
  return unscaled ? t.unscaled_time : t.time;
}

float Image::value_of(const Fade& f) const {
  const double elapsed = clock(f.unscaled) - f.start;
  const double k = elapsed / double(f.duration);
  // Negated so that a k that is not a number also ends at the target. A fade from 1 to 0 over 2 s
  // has k = 0.25 after 0.5 s and returns 0.75.
  if (!(k < 1.0)) return f.to;
  if (k <= 0.0) return f.from;
  return f.from + (f.to - f.from) * float(k);
}

float Image::rendered_alpha() const { return fade_ ? value_of(*fade_) : alpha_; }

bool Image::fading() const { return fade_ && clock(fade_->unscaled) - fade_->start < double(fade_->duration); }

void Image::cross_fade_alpha(float target, float duration, bool ignore_time_scale) {
  if (std::isnan(target)) {
    if (!reported_nan_) {
      log_errorf("Image on '{}': a cross-fade towards a target that is not a number is ignored", object().name());
      reported_nan_ = true;
    }
    return;
  }
  // Read before fade_ is replaced: interrupting a fade from 1 to 0 halfway starts the new one at
  // 0.5, without a jump.
  const float now = rendered_alpha();
  target = clamp01(target);
  if (!(duration > 0.0f) || std::isinf(duration)) {
    // Zero (or nonsense) durations set at once; an endless one would never move either.
    alpha_ = std::isinf(duration) ? now : target;
    fade_.reset();
    return;
  }
  fade_ = Fade{now, target, clock(ignore_time_scale), duration, ignore_time_scale};
  alpha_ = target;  // where it settles
}

}  // namespace engine
