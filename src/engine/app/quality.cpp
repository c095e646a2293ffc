/*
 * Keeps the chosen quality level and works out from it what fraction of the screen's resolution to
 * render. Setters refuse bad values with an error and keep the old ones, so the scale is computed
 * from finite, positive factors. The free function at the end joins the settings to the screen DPI
 * held by Application.
 */
#include "engine/app/quality.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/core/log.h"

namespace engine {
namespace {

bool is_positive_finite(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace

QualitySettings::QualitySettings(std::vector<QualityLevel> levels, int initial_level, float target_dpi)
    : levels_(std::move(levels)) {
  if (!levels_.empty()) {
    current_ = 0;
    if (initial_level >= 0 && initial_level < level_count()) {
      current_ = initial_level;
    } else {
      log_errorf("Initial quality level {} is out of range ({} levels); using level 0", initial_level,
                 level_count());
    }
  }
  // Goes through the setter so that a bad value is refused; the member's default of 96 then stays.
  set_target_dpi(target_dpi);
}

// The pointer leads into levels_, so it lives no longer than these settings.
const QualityLevel* QualitySettings::current() const {
  return current_ >= 0 ? &levels_[static_cast<size_t>(current_)] : nullptr;
}

bool QualitySettings::set_quality_level(int index, bool apply_costly) {
  // Clamping would apply some other level than the one asked for, so none is applied.
  if (index < 0 || index >= level_count()) {
    log_errorf("Quality level {} is out of range: there are {} levels (0 to {}); the level stays {}", index,
               level_count(), level_count() - 1, current_);
    return false;
  }
  current_ = index;
  last_apply_costly_ = apply_costly;
  return true;
}

void QualitySettings::set_resolution_scaling_fixed_dpi_factor(float factor) {
  if (!is_positive_finite(factor)) {
    log_errorf("Fixed-DPI resolution scaling factor {} refused (it must be a finite number above 0); it stays {}",
               factor, fixed_dpi_factor_);
    return;
  }
  fixed_dpi_factor_ = factor;
}

void QualitySettings::set_target_dpi(float dpi) {
  if (!is_positive_finite(dpi)) {
    log_errorf("Target DPI {} refused (it must be a finite number above 0); it stays {}", dpi, target_dpi_);
    return;
  }
  target_dpi_ = dpi;
}

float QualitySettings::render_scale(float screen_dpi) const {
  const QualityLevel* level = current();
  if (!level || !level->fixed_dpi_resolution_scaling || !is_positive_finite(screen_dpi)) return 1.0f;
  // Target 96 with factor 1 on a 192 DPI screen gives 0.5; on a 48 DPI screen the quotient 2 is
  // cut to 1, so nothing is rendered above native size.
  return std::min(1.0f, target_dpi_ * fixed_dpi_factor_ / screen_dpi);
}

float screen_render_scale(const World& world) {
  const auto* quality = world.find_service<QualitySettings>();
  if (!quality) return 1.0f;
  const auto* app = world.find_service<Application>();
  // Without an Application service the default screen DPI stands in.
  return quality->render_scale(app ? app->screen().dpi : ScreenInfo{}.dpi);
}

}  // namespace engine
