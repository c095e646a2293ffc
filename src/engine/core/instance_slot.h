#pragma once
// A class-wide slot claimed by the first live component of its class. A slot whose holder
// has been destroyed counts as empty (it is never cleared; liveness alone decides), so the
// first component of the next scene takes it over.
#include "engine/core/handle.h"

namespace engine {

template <typename T>
class InstanceSlot {
 public:
  // Claims the slot when it is empty; true when `candidate` holds it afterwards.
  bool claim_if_empty(T* candidate) {
    if (!holder_.get()) holder_ = candidate;
    return holder_.get() == candidate;
  }
  T* get() const { return holder_.get(); }
  explicit operator bool() const { return holder_.get() != nullptr; }
  bool held_by(const T* c) const { return holder_.get() == c; }

 private:
  Ref<T> holder_;
};

}  // namespace engine
