#pragma once
// Graphics that follow the device's memory, decided half a second after the scene starts:
// RamQualitySettings raises the quality level on devices with more than 4000 MB;
// RamDPIQualitySettings lowers the resolution below 2048 MB, in two steps.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"

namespace game {

class RamQualitySettings : public engine::Component {
  GAME_COMPONENT(RamQualitySettings)

 public:
  static void describe(engine::TypeInfo<RamQualitySettings>& t);

  engine::Ref<engine::SceneObject> CanvasObject;  // hidden at start, shown after the wait
  engine::Ref<engine::Text> restext;              // receives the memory and level text
  int32_t QualityLevel = 8;                       // the level for devices above 4000 MB

  engine::Routine fixres();

 protected:
  void on_start() override;
};

class RamDPIQualitySettings : public engine::Component {
  GAME_COMPONENT(RamDPIQualitySettings)

 public:
  static void describe(engine::TypeInfo<RamDPIQualitySettings>& t);

  float TwoGBRamFixedDPIFactor = 0.24f;  // devices with 1501 to 2047 MB
  float OneRamFixedDPIFactor = 0.22f;    // devices below 1500 MB
  engine::Ref<engine::SceneObject> CanvasObject;
  engine::Ref<engine::Text> restext;

  engine::Routine ChangeQuality();

 protected:
  void on_start() override;
};

void register_quality_types();

}  // namespace game
