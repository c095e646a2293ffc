/*
 * Resolves key names and mouse button numbers to a Key before queueing the change, and hands the
 * queue over whole when the next frame polls.
 */
#include "engine/input/input_source.h"

#include "engine/core/log.h"

namespace engine {

void TestInputSource::key_down(std::string_view name) {
  if (auto k = key_from_name(name)) {
    key_down(*k);
  } else {
    log_errorf("Test input: there is no key named '{}'", name);
  }
}

void TestInputSource::key_up(std::string_view name) {
  if (auto k = key_from_name(name)) {
    key_up(*k);
  } else {
    log_errorf("Test input: there is no key named '{}'", name);
  }
}

void TestInputSource::mouse_down(int button) {
  if (auto k = mouse_key(button)) {
    key_down(*k);
  } else {
    log_errorf("Test input: there is no mouse button {}", button);
  }
}

void TestInputSource::mouse_up(int button) {
  if (auto k = mouse_key(button)) {
    key_up(*k);
  } else {
    log_errorf("Test input: there is no mouse button {}", button);
  }
}

void TestInputSource::poll(World&, InputFrame& frame) {
  frame = std::move(next_);
  // A move only copies the plain float fields, so without this reset the same pointer and scroll
  // motion would arrive again next frame.
  next_ = InputFrame{};
}

}  // namespace engine
