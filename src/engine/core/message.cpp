/*
 * Delivers a named message in two passes: the first collects the live components whose registered
 * type offers the operation, the second calls them in component order. The return value counts
 * only calls made.
 */
#include "engine/core/message.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {

int send_message(SceneObject& target, std::string_view message, const ArgValue& arg, Receiver receiver) {
  // The receivers are fixed when the message is sent.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : target.components()) {
    if (c->destroy_pending()) continue;
    const TypeInfoBase* info = TypeRegistry::instance().of(*c);
    if (info && info->find_op(message)) receivers.emplace_back(c.get());
  }
  int called = 0;
  for (const Ref<Component>& r : receivers) {
    // An earlier receiver's operation may have destroyed this component, so it is checked again
    // before use.
    Component* c = r.get();
    if (!c || c->destroy_pending()) continue;
    const OpInfo* op = TypeRegistry::instance().of(*c)->find_op(message);
    const ArgKind given = kind_of(arg);
    if (!arg_fits(op->arg, op->arg_accepts, arg)) {
      log_errorf("Message '{}' to {} on '{}' carries {}, but the receiver takes {}", message, c->type_name(),
                 target.name(), to_string(given), to_string(op->arg));
      // A mismatch skips this receiver alone; it does not add to the count.
      continue;
    }
    op->call(*c, op->arg == ArgKind::None ? ArgValue{} : arg);
    ++called;
  }
  if (called == 0 && receiver == Receiver::Required) {
    log_errorf("Message '{}' sent to '{}' has no receiver", message, target.name());
  }
  return called;
}

}  // namespace engine
