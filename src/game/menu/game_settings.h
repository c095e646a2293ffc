#pragma once
// The player's settings: look speed (touch and mouse apart), inverted look, the four volumes,
// subtitles and their size, graphics quality and the touch layout's size and opacity. Each is
// a whole number kept in the preferences under its own key, read with its default when
// absent, and applied at once when it changes: volumes reach the audio service, look speeds
// the input service, quality the quality settings; the touch layout and the subtitles read
// theirs every frame.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace game {

enum class SettingKind {
  Percent,  // shown as "80%"
  Toggle,   // 0 off, 1 on
  Quality,  // -1 automatic (by device memory), else a quality level's index
};

struct SettingInfo {
  std::string_view key;    // the preference key
  std::string_view label;  // shown on the settings screen
  SettingKind kind = SettingKind::Percent;
  int32_t min = 0, max = 100, step = 10, fallback = 100;  // Quality: max is the last level
};

inline constexpr std::string_view kLookTouchKey = "lookSensitivityTouch";
inline constexpr std::string_view kLookMouseKey = "lookSensitivityMouse";
inline constexpr std::string_view kInvertLookKey = "invertLook";
inline constexpr std::string_view kMasterVolumeKey = "masterVolume";
inline constexpr std::string_view kMusicVolumeKey = "musicVolume";
inline constexpr std::string_view kEffectsVolumeKey = "effectsVolume";
inline constexpr std::string_view kVoiceVolumeKey = "voiceVolume";
inline constexpr std::string_view kSubtitlesKey = "subtitles";
inline constexpr std::string_view kSubtitleSizeKey = "subtitleSize";
inline constexpr std::string_view kQualityKey = "qualityLevel";
// The quality level RamQualitySettings raises devices above 4000 MB to (its default).
inline constexpr int32_t kHighMemoryQualityLevel = 8;

std::span<const SettingInfo> setting_infos();
// Null (and one error) for a key that is no setting.
const SettingInfo* find_setting(std::string_view key);

// The stored value within the setting's range; absent, the default.
int32_t read_setting(const engine::World& world, const SettingInfo& info);
int32_t read_setting(const engine::World& world, std::string_view key);
// Clamps `value` into the range, stores it and applies it. False when the store could not
// keep it on disk (the value still applies for this run).
bool write_setting(engine::World& world, const SettingInfo& info, int32_t value);
// Moves the value one step up or down (a toggle flips; quality wraps from the last level
// back to automatic).
bool step_setting(engine::World& world, const SettingInfo& info, int direction);
std::string setting_value_text(const engine::World& world, const SettingInfo& info, int32_t value);
// The value's place within its range, 0..1, for the bar beside it.
float setting_fraction(const engine::World& world, const SettingInfo& info, int32_t value);

// Applies the stored volumes and look settings (at start-up and after each change).
void apply_sound_and_look(engine::World& world);
// The level automatic quality picks: the project's default, raised on devices above 4000 MB.
int32_t automatic_quality_level(const engine::World& world);
// Applies the stored quality: the chosen level, or the automatic one.
void apply_quality(engine::World& world);
// Whether the player chose a quality level (not automatic).
bool quality_chosen(const engine::World& world);

}  // namespace game
