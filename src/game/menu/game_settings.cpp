/*
 * Keeps the player's settings as whole numbers described by one table that holds the range, step
 * and default of each. A read looks up the entry, takes the stored preference or the default, and
 * clamps it to the range. A write clamps, stores and then applies; applying reads the values back
 * from the preferences, so storing has to come first. Quality goes to the quality settings, while
 * a change to another setting refreshes audio and input. Services are looked up on each call, and
 * the code carries on without one that is absent.
 */
#include "game/menu/game_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "engine/app/application.h"
#include "engine/app/quality.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "platform/touch/touch_parts.h"

namespace game {
namespace {

// The columns after the kind are minimum, maximum, step and default. For the quality row top_of
// passes over the maximum of 0 and asks the project how many levels it has.
constexpr std::array<SettingInfo, 12> kSettings{{
    {kLookTouchKey, "Look speed (touch)", SettingKind::Percent, 20, 300, 10, 100},
    {kLookMouseKey, "Look speed (mouse)", SettingKind::Percent, 20, 300, 10, 100},
    {kInvertLookKey, "Invert look", SettingKind::Toggle, 0, 1, 1, 0},
    {kQualityKey, "Quality", SettingKind::Quality, -1, 0, 1, -1},
    {platform::kTouchSizeKey, "Touch buttons size", SettingKind::Percent, 50, 200, 10, 100},
    {platform::kTouchOpacityKey, "Touch buttons opacity", SettingKind::Percent, 10, 100, 10, 80},
    {kMasterVolumeKey, "Master volume", SettingKind::Percent, 0, 100, 10, 100},
    {kMusicVolumeKey, "Music volume", SettingKind::Percent, 0, 100, 10, 100},
    {kEffectsVolumeKey, "Effects volume", SettingKind::Percent, 0, 100, 10, 100},
    {kVoiceVolumeKey, "Voice volume", SettingKind::Percent, 0, 100, 10, 100},
    {kSubtitlesKey, "Subtitles", SettingKind::Toggle, 0, 1, 1, 1},
    {kSubtitleSizeKey, "Subtitle size", SettingKind::Percent, 50, 200, 10, 100},
}};

// The highest value: for quality, the last level the project has.
int32_t top_of(const engine::World& world, const SettingInfo& info) {
  if (info.kind != SettingKind::Quality) return info.max;
  // Six levels give 5. No levels, or no quality service, gives -1, which leaves automatic as the
  // sole value in the range.
  const auto* quality = world.find_service<engine::QualitySettings>();
  return quality ? quality->level_count() - 1 : -1;
}

// Turns a percentage into a factor: a stored 80 becomes 0.8.
float fraction_of(const engine::World& world, std::string_view key) { return float(read_setting(world, key)) / 100.0f; }

}  // namespace

std::span<const SettingInfo> setting_infos() { return kSettings; }

// The result points into the constant table, so it stays valid for the whole run.
const SettingInfo* find_setting(std::string_view key) {
  for (const SettingInfo& s : kSettings) {
    if (s.key == key) return &s;
  }
  // The names are written out by hand, so a setting added to the table has to be added here too.
  engine::log_errorf("'{}' is not a setting (the settings are lookSensitivityTouch, lookSensitivityMouse, "
                     "invertLook, qualityLevel, touchControlsSize, touchControlsOpacity, masterVolume, "
                     "musicVolume, effectsVolume, voiceVolume, subtitles, subtitleSize)",
                     key);
  return nullptr;
}

int32_t read_setting(const engine::World& world, const SettingInfo& info) {
  const auto* prefs = world.find_service<engine::Preferences>();
  const int32_t v = prefs ? prefs->get_int(info.key, info.fallback) : info.fallback;
  // A stored level beyond the last one reads as the last: 7 with six levels gives 5. std::max
  // keeps the upper bound from falling below the lower, which std::clamp requires.
  return std::clamp(v, info.min, std::max(info.min, top_of(world, info)));
}

int32_t read_setting(const engine::World& world, std::string_view key) {
  const SettingInfo* info = find_setting(key);
  return info ? read_setting(world, *info) : 0;
}

bool write_setting(engine::World& world, const SettingInfo& info, int32_t value) {
  value = std::clamp(value, info.min, std::max(info.min, top_of(world, info)));
  auto* prefs = world.find_service<engine::Preferences>();
  const bool kept = prefs && prefs->set_int(info.key, value);
  if (info.kind == SettingKind::Quality) {
    apply_quality(world);
  } else {
    // Subtitle and touch layout changes come through here as well; for them this just sends the
    // same volumes and look settings again.
    apply_sound_and_look(world);
  }
  return kept;
}

bool step_setting(engine::World& world, const SettingInfo& info, int direction) {
  const int32_t now = read_setting(world, info);
  if (info.kind == SettingKind::Toggle) return write_setting(world, info, now ? 0 : 1);
  // Percentages may overshoot here, because write_setting clamps them: 95 stepped up by 10 gives
  // 105 and is stored as 100.
  int32_t next = now + (direction >= 0 ? info.step : -info.step);
  if (info.kind == SettingKind::Quality) {
    const int32_t top = top_of(world, info);
    // With six levels, up from 5 gives 6 and wraps to -1, and down from -1 gives -2 and wraps to
    // 5. Left to the clamp, the value would stick at either end.
    if (next > top) next = info.min;
    if (next < info.min) next = top;
  }
  return write_setting(world, info, next);
}

std::string setting_value_text(const engine::World& world, const SettingInfo& info, int32_t value) {
  switch (info.kind) {
    case SettingKind::Toggle: return value ? "On" : "Off";
    case SettingKind::Percent: return fmt::format("{}%", value);
    case SettingKind::Quality: {
      const auto* quality = world.find_service<engine::QualitySettings>();
      // An index with no matching level is shown as automatic, which also keeps the lookup below
      // within the list.
      if (value < 0 || !quality || value >= quality->level_count()) return "Automatic";
      return quality->levels()[size_t(value)].name;
    }
  }
  return {};
}

float setting_fraction(const engine::World& world, const SettingInfo& info, int32_t value) {
  const int32_t top = top_of(world, info);
  // A range with a single value, such as quality without levels, would otherwise divide by zero.
  if (top <= info.min) return 0.0f;
  // Measured from the minimum, not from zero: touch size 100 in 50..200 gives 50 / 150, about
  // 0.33, and level 2 of six gives 3 / 6, or 0.5.
  return std::clamp(float(value - info.min) / float(top - info.min), 0.0f, 1.0f);
}

void apply_sound_and_look(engine::World& world) {
  if (auto* audio = world.find_service<engine::Audio>()) {
    audio->set_volumes({fraction_of(world, kMasterVolumeKey), fraction_of(world, kMusicVolumeKey),
                        fraction_of(world, kEffectsVolumeKey), fraction_of(world, kVoiceVolumeKey)});
  }
  if (auto* input = world.find_service<engine::Input>()) {
    input->set_look_settings(
        {fraction_of(world, kLookMouseKey), fraction_of(world, kLookTouchKey), read_setting(world, kInvertLookKey) != 0});
  }
}

int32_t automatic_quality_level(const engine::World& world) {
  const auto* app = world.find_service<engine::Application>();
  const auto* project = world.find_service<engine::ProjectSettings>();
  const auto* quality = world.find_service<engine::QualitySettings>();
  int32_t level = project ? project->default_quality_level : 0;
  if (app && app->device_memory_mb() > 4000) level = kHighMemoryQualityLevel;
  // A 6000 MB device is raised to 8, and with six levels the clamp brings that down to 5.
  return quality ? std::clamp(level, 0, std::max(0, quality->level_count() - 1)) : level;
}

bool quality_chosen(const engine::World& world) {
  const SettingInfo* info = find_setting(kQualityKey);
  return info && read_setting(world, *info) >= 0;
}

void apply_quality(engine::World& world) {
  auto* quality = world.find_service<engine::QualitySettings>();
  if (!quality || quality->level_count() == 0) return;
  const int32_t chosen = read_setting(world, kQualityKey);
  const int32_t level = chosen >= 0 ? chosen : automatic_quality_level(world);
  if (level != quality->current_level()) quality->set_quality_level(level, true);
}

}  // namespace game
