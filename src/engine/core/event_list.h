#pragma once
// Event list: calls set up in a scene (target, operation, argument), invoked as a whole,
// plus listeners added by code at run time.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/values.h"

namespace engine {

struct EventEntry {
  Ref<SceneObject> object;     // target object (for object operations such as SetActive)
  Ref<Component> component;    // or target component
  std::string op;
  ArgValue arg;
};

class EventList {
 public:
  std::vector<EventEntry> entries;

  // Code listeners; they should capture weak handles.
  void add_listener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void remove_all_listeners() { listeners_.clear(); }
  int listener_count() const { return int(listeners_.size()); }
  bool empty() const { return entries.empty() && listeners_.empty(); }

  // Calls the entries in order, then the listeners, from a snapshot: an entry may change or
  // re-invoke the list. Entries whose target is gone are skipped silently.
  void invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

// Calls operation `op` on a target with an argument, through the type registry. Logs and
// returns false when the operation is unknown or the argument does not fit.
bool invoke_operation(Component& target, std::string_view op, const ArgValue& arg);
bool invoke_operation(SceneObject& target, std::string_view op, const ArgValue& arg);

}  // namespace engine
