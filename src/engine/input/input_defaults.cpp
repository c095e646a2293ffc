#include "engine/input/input_defaults.h"

namespace engine {

namespace {
AxisSetting key_axis(std::string name, std::string pos, std::string neg, std::string alt_pos, std::string alt_neg) {
  AxisSetting a;
  a.name = std::move(name);
  a.source = AxisSetting::Source::Keys;
  a.positive = std::move(pos);
  a.negative = std::move(neg);
  a.alt_positive = std::move(alt_pos);
  a.alt_negative = std::move(alt_neg);
  a.sensitivity = 3;
  a.gravity = 3;
  a.dead = 0.001f;
  a.snap = true;
  return a;
}

// A pixel of pointer motion is a tenth of an axis unit, so the game's turn rates (degrees
// per unit) stay in the range the scenes were tuned with.
AxisSetting pointer_axis(std::string name, AxisSetting::Source source) {
  AxisSetting a;
  a.name = std::move(name);
  a.source = source;
  a.sensitivity = 0.1f;
  a.gravity = 0;
  a.dead = 0;
  a.snap = false;
  return a;
}
}  // namespace

std::vector<AxisSetting> default_input_axes() {
  return {
      key_axis("Horizontal", "d", "a", "right", "left"),
      key_axis("Vertical", "w", "s", "up", "down"),
      pointer_axis("Mouse X", AxisSetting::Source::MouseX),
      pointer_axis("Mouse Y", AxisSetting::Source::MouseY),
      pointer_axis("Mouse ScrollWheel", AxisSetting::Source::MouseWheel),
  };
}

std::vector<ButtonSetting> default_input_buttons() {
  return {
      {"Jump", {"space"}},       {"Fire1", {"mouse 0"}}, {"Fire2", {"mouse 1"}}, {"Crouch", {"c"}},
      {"Sprint", {"left shift"}}, {"Use", {"e"}},         {"Reload", {"r"}},
  };
}

}  // namespace engine
