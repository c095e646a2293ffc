#pragma once
// The project's graphics quality levels and the fixed-DPI resolution scaling factor.
// Nothing is drawn here: the viewer reads the current level and the factor each frame.
#include <string>
#include <vector>
#include "engine/core/render_quality.h"
#include "engine/core/world.h"

namespace engine {

struct QualityLevel {
  std::string name;
  // The level renders at the target DPI times the fixed-DPI factor instead of the
  // screen's own DPI.
  bool fixed_dpi_resolution_scaling = false;
  RenderQuality render;  // what the viewer draws at this level
};

class QualitySettings : public WorldService {
 public:
  // `initial_level` out of range is bad project data: logged, and level 0 is used (none
  // when there are no levels at all).
  explicit QualitySettings(std::vector<QualityLevel> levels = {}, int initial_level = 0,
                           float target_dpi = kDefaultTargetDpi);

  static constexpr float kDefaultTargetDpi = 96.0f;

  const std::vector<QualityLevel>& levels() const { return levels_; }
  int level_count() const { return static_cast<int>(levels_.size()); }
  int current_level() const { return current_; }  // -1 only when there are no levels
  const QualityLevel* current() const;

  // Switches to `index`. Out of range: no change, an error naming the index and the
  // count, and false. `apply_costly` false lets the viewer put off the expensive parts
  // of the change (say, anti-aliasing buffers); it is kept for the viewer to read.
  bool set_quality_level(int index, bool apply_costly = true);
  bool last_change_applied_costly() const { return last_apply_costly_; }

  // The factor by which the target DPI is scaled on levels with fixed-DPI scaling.
  // [Limit: finite and > 0; anything else is logged and refused.] Default 1.
  float resolution_scaling_fixed_dpi_factor() const { return fixed_dpi_factor_; }
  void set_resolution_scaling_fixed_dpi_factor(float factor);

  // [Limit: finite and > 0.]
  float target_dpi() const { return target_dpi_; }
  void set_target_dpi(float dpi);

  // The fraction of the screen's resolution the viewer renders at: 1 unless the current
  // level uses fixed-DPI scaling, then target DPI times the factor over the screen's DPI,
  // never above 1.
  float render_scale(float screen_dpi) const;

 private:
  std::vector<QualityLevel> levels_;
  int current_ = -1;
  bool last_apply_costly_ = true;
  float fixed_dpi_factor_ = 1.0f;
  float target_dpi_ = kDefaultTargetDpi;
};

// The render scale for the screen the game is shown on: the current level's fixed-DPI scaling
// against the screen's DPI (a phone's from --device, 96 for a desktop window). 1 without
// quality settings.
float screen_render_scale(const World& world);

}  // namespace engine
