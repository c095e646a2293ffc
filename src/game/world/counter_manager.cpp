/*
 * Keeps a count that other objects raise or lower through the two step methods, which also log it
 * and refresh the text. The steps never test the target; only CheckCounter does, so the event
 * follows at the next check and not inside the step.
 */
#include "game/world/counter_manager.h"

#include "engine/core/log.h"
#include "engine/math/scalar.h"

namespace game {

void CounterManager::describe(engine::TypeInfo<CounterManager>& t) {
  t.field("Counter", &CounterManager::Counter)
      .field("TargetCounter", &CounterManager::TargetCounter)
      .field("CounterEvent", &CounterManager::CounterEvent)
      .field("TextObject", &CounterManager::TextObject)
      .field("CounterToZero", &CounterManager::CounterToZero);
  t.op("IncreaseCounter", &CounterManager::IncreaseCounter)
      .op("DecreaseCounter", &CounterManager::DecreaseCounter)
      .op("CheckCounter", &CounterManager::CheckCounter);
}

void CounterManager::IncreaseCounter() {
  // Wraps 2147483647 to -2147483648, where a plain signed overflow would be undefined behaviour.
  Counter = engine::wrapping_add(Counter, 1);
  show_count();
}

void CounterManager::DecreaseCounter() {
  Counter = engine::wrapping_sub(Counter, 1);
  show_count();
}

void CounterManager::show_count() {
  engine::log_infof("{}", Counter);
  if (TextObject) TextObject->text = fmt::format("{}", Counter);
}

void CounterManager::CheckCounter() {
  // "Counter + 1 > TargetCounter" in the form that cannot overflow.
  if (Counter >= TargetCounter) {
    CounterEvent.invoke();
    // The reset follows the event. With a TargetCounter of 0 or less, a count of 0 still meets the
    // target, so the event fires on every check despite the reset.
    if (CounterToZero) Counter = 0;
  }
}

}  // namespace game
