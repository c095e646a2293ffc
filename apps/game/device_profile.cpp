/*
 * Holds the fixed table of devices that a run can imitate and answers lookups in it; the joined
 * name list is built from the same table, so a new row shows up in messages by itself.
 */
#include "apps/game/device_profile.h"

#include <array>

namespace app {

namespace {
constexpr std::array<DeviceProfile, 3> kProfiles{{
    {"phone", 2400, 1080, 400.0f, 4096},
    {"small-phone", 1600, 720, 270.0f, 2048},
    {"tablet", 2048, 1536, 264.0f, 6144},
}};
}  // namespace

std::span<const DeviceProfile> device_profiles() { return kProfiles; }

// The match is exact and case-sensitive: "tablet" gives a copy of the 2048 by 1536 row, "Tablet"
// gives nullopt.
std::optional<DeviceProfile> find_device_profile(std::string_view name) {
  for (const DeviceProfile& p : kProfiles) {
    if (p.name == name) return p;
  }
  return std::nullopt;
}

std::string device_profile_names() {
  std::string out;
  for (const DeviceProfile& p : kProfiles) out += (out.empty() ? "" : ", ") + std::string(p.name);
  return out;
}

}  // namespace app
