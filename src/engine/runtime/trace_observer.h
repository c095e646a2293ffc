#pragma once
// Traces the changes that game code makes by writing fields (a source's volume, a text's
// string, a light's intensity, an animator's parameters, the main camera): once a frame,
// after the routines, it compares what it sees with the frame before. It reads and never
// writes, asks nothing that warns or allocates into the game, and runs after every service
// whose work it observes. The changes made through calls (play, stop, activation, ...) are
// traced where they happen.
#include <cstdint>
#include <memory>

#include "engine/core/world.h"

namespace engine {

class TraceObserver : public WorldService {
 public:
  TraceObserver();
  ~TraceObserver() override;
  void after_routines(World& world) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
