#pragma once
// Weak handles. Every cross reference between scene objects and components is a Ref<T>:
// it reads as empty once its target's destruction has been carried out, so "destroyed
// counts as empty" holds everywhere without a raw pointer kept across frames.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Anchored;

namespace detail {
// Control block shared by a target and the handles to it. Single-threaded by design:
// the game logic runs on one thread, so the count is a plain integer.
struct AnchorBlock {
  Anchored* target = nullptr;
  uint32_t refs = 0;
};
AnchorBlock* make_block(Anchored* target);
void free_block(AnchorBlock* b);
inline void retain(AnchorBlock* b) {
  if (b) ++b->refs;
}
inline void release(AnchorBlock* b) {
  if (b && --b->refs == 0) free_block(b);
}
}  // namespace detail

// Base of everything a Ref can point at (scene objects and components).
class Anchored {
 public:
  Anchored() = default;
  Anchored(const Anchored&) = delete;
  Anchored& operator=(const Anchored&) = delete;

  detail::AnchorBlock* anchor() const {
    if (!block_) {
      block_ = detail::make_block(const_cast<Anchored*>(this));
    }
    return block_;
  }

 protected:
  ~Anchored() {
    if (block_) {
      block_->target = nullptr;
      detail::release(block_);
    }
  }

 private:
  mutable detail::AnchorBlock* block_ = nullptr;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null handle converts implicitly, as a pointer would
  Ref(T* target) : block_(target ? static_cast<const Anchored*>(target)->anchor() : nullptr) {  // NOLINT
    detail::retain(block_);
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: upcasts are implicit
  Ref(const Ref& other) : block_(other.block_) { detail::retain(block_); }
  Ref(Ref&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  Ref& operator=(const Ref& other) {
    if (this != &other) {
      detail::retain(other.block_);
      detail::release(block_);
      block_ = other.block_;
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      detail::release(block_);
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  ~Ref() { detail::release(block_); }

  // The live target, or null once it has been destroyed.
  T* get() const {
    if (!block_ || !block_->target) return nullptr;
    return static_cast<T*>(block_->target);
  }
  T* operator->() const {
    T* t = get();
    assert(t && "dereferencing an empty Ref");
    return t;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  // The control block, which tells two handles to one target apart from handles to another (null
  // when empty).
  const void* block() const { return block_; }
  bool alive() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

  // Two handles are equal when they point at the same live target (or are both empty).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  detail::AnchorBlock* block_ = nullptr;
};

// Checked downcast of a handle; empty when the target is gone or of another type.
template <typename To, typename From>
Ref<To> ref_cast(const Ref<From>& from) {
  return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace engine
