/*
 * Reads the device's memory half a second after the start and sets the quality level or the
 * resolution scaling from it. Both components hide their canvas, wait in a routine, show the
 * canvas again and then compare the memory with fixed limits. RamQualitySettings lets a level the
 * player has chosen win, while RamDPIQualitySettings does not look at that choice. A canvas, text
 * or quality service that is not there is skipped and the rest still runs.
 */
#include "game/quality/ram_quality_settings.h"

#include <fmt/format.h>

#include "engine/app/application.h"
#include "engine/app/quality.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/menu/game_settings.h"

namespace game {
namespace {

// Gives 0 when the world has no Application service, which fixres treats as not above 4000 and
// ChangeQuality as below 1500.
int32_t device_memory(engine::World& world) {
  const auto* app = world.find_service<engine::Application>();
  return app ? app->device_memory_mb() : 0;
}

void show(const engine::Ref<engine::SceneObject>& canvas, bool visible) {
  if (canvas) canvas->set_active(visible);
}

void say(const engine::Ref<engine::Text>& text, int32_t memory, int level) {
  if (text) text->text = fmt::format("{}mb, graphic level {}", memory, level);
}

}  // namespace

void RamQualitySettings::describe(engine::TypeInfo<RamQualitySettings>& t) {
  t.field("CanvasObject", &RamQualitySettings::CanvasObject)
      .field("restext", &RamQualitySettings::restext)
      .field("QualityLevel", &RamQualitySettings::QualityLevel);
}

void RamQualitySettings::on_start() {
  start_routine(fixres(), "fixres");
  show(CanvasObject, false);
}

engine::Routine RamQualitySettings::fixres() {
  co_await engine::wait_seconds(0.5f);
  show(CanvasObject, true);
  const int32_t memory = device_memory(world());
  if (memory > 4000) {
    // The 1 is a fixed label: the text shows it whether QualityLevel or the player's own choice is
    // applied below.
    say(restext, memory, 1);
    // A level the player chose in the settings stands over the one memory would pick.
    if (quality_chosen(world())) {
      apply_quality(world());
    } else if (auto* quality = world().find_service<engine::QualitySettings>()) {
      quality->set_quality_level(QualityLevel, true);
    }
  } else if (quality_chosen(world())) {
    apply_quality(world());
  }
}

void RamDPIQualitySettings::describe(engine::TypeInfo<RamDPIQualitySettings>& t) {
  t.field("TwoGBRamFixedDPIFactor", &RamDPIQualitySettings::TwoGBRamFixedDPIFactor)
      .field("OneRamFixedDPIFactor", &RamDPIQualitySettings::OneRamFixedDPIFactor)
      .field("CanvasObject", &RamDPIQualitySettings::CanvasObject)
      .field("restext", &RamDPIQualitySettings::restext);
}

void RamDPIQualitySettings::on_start() {
  start_routine(ChangeQuality(), "ChangeQuality");
  show(CanvasObject, false);
}

engine::Routine RamDPIQualitySettings::ChangeQuality() {
  co_await engine::wait_seconds(0.5f);
  show(CanvasObject, true);
  auto* quality = world().find_service<engine::QualitySettings>();
  int32_t memory = device_memory(world());
  // 1800 MB takes this step and 1024 MB the next one; exactly 1500 MB, or 2048 MB and more, leaves
  // the scaling as it was.
  if (memory < 2048 && memory > 1500) {
    say(restext, memory, 1);
    if (quality) quality->set_resolution_scaling_fixed_dpi_factor(TwoGBRamFixedDPIFactor);
  }
  memory = device_memory(world());
  if (memory < 1500) {
    say(restext, memory, 2);
    if (quality) quality->set_resolution_scaling_fixed_dpi_factor(OneRamFixedDPIFactor);
  }
}

void register_quality_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add<RamQualitySettings>();
  r.add<RamDPIQualitySettings>();
}

}  // namespace game
