/*
 * Turns an operation name and an argument into a call on a component or object. The type registry
 * supplies the operation's record, its declared argument kind is checked, and only then does the
 * stored callable run, so a failed lookup or mismatch leaves the target untouched.
 * EventList::invoke sends its entries down the same path and ignores the result, so one refused
 * entry does not stop the rest.
 */
#include "engine/core/event_list.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {

bool invoke_operation(Component& target, std::string_view op, const ArgValue& arg) {
  const TypeInfoBase* info = TypeRegistry::instance().of(target);
  const OpInfo* o = info ? info->find_op(op) : nullptr;
  if (!o) {
    log_errorf("{} on '{}' has no operation '{}'", target.type_name(), target.object().name(), op);
    return false;
  }
  if (!arg_fits(o->arg, o->arg_accepts, arg)) {
    log_errorf("Operation '{}' of {} on '{}' takes {}, not {}", op, target.type_name(), target.object().name(),
               to_string(o->arg), to_string(kind_of(arg)));
    return false;
  }
  o->call(target, arg);
  return true;
}

bool invoke_operation(SceneObject& target, std::string_view op, const ArgValue& arg) {
  const ObjectOpInfo* o = TypeRegistry::instance().find_object_op(op);
  if (!o) {
    log_errorf("Objects have no operation '{}' (object '{}')", op, target.name());
    return false;
  }
  if (!arg_fits(o->arg, {}, arg)) {
    log_errorf("Operation '{}' of object '{}' takes {}, not {}", op, target.name(), to_string(o->arg),
               to_string(kind_of(arg)));
    return false;
  }
  o->call(target, arg);
  return true;
}

void EventList::invoke() const {
  const std::vector<EventEntry> snapshot = entries;
  for (const EventEntry& e : snapshot) {
    // A live component wins over the object, even when it is pending destruction and the entry is
    // skipped.
    if (Component* c = e.component.get()) {
      if (!c->destroy_pending()) invoke_operation(*c, e.op, e.arg);
    } else if (SceneObject* o = e.object.get()) {
      if (!o->destroy_pending()) invoke_operation(*o, e.op, e.arg);
    }
  }
  // Copied only now, so a listener added by an entry above still runs in this pass.
  const std::vector<std::function<void()>> listeners = listeners_;
  for (const auto& l : listeners) l();
}

}  // namespace engine
