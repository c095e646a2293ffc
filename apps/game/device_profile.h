#pragma once
// The devices `game run --device NAME` stands in for: a screen's size, shape and DPI, the
// device's memory, and touch input.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

struct DeviceProfile {
  std::string_view name;
  int width = 0, height = 0;  // pixels, landscape
  float dpi = 0;
  int32_t memory_mb = 0;
};

std::span<const DeviceProfile> device_profiles();
std::optional<DeviceProfile> find_device_profile(std::string_view name);
// "phone, small-phone, tablet", for messages.
std::string device_profile_names();

}  // namespace app
