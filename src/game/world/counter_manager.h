#pragma once
// CounterManager: counts gathered items and fires its event list once the count reaches the
// target. The check runs every frame, so without CounterToZero the list fires again each
// frame for as long as the count stays at or above the target.
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"

namespace game {

class CounterManager final : public engine::Component {
  GAME_COMPONENT(CounterManager)

 public:
  static void describe(engine::TypeInfo<CounterManager>& t);

  int32_t Counter = 1;        // the current count; unbounded (wraps at the int32 limits)
  int32_t TargetCounter = 1;  // the count at which CounterEvent fires
  engine::EventList CounterEvent;
  engine::Ref<engine::Text> TextObject;  // shows the count, when set
  bool CounterToZero = false;  // drop the count to 0 after each firing (the text keeps the old count)

  void IncreaseCounter();
  void DecreaseCounter();
  // The per-frame check, also bindable.
  void CheckCounter();

 protected:
  void on_frame() override { CheckCounter(); }

 private:
  void show_count();
};

}  // namespace game
