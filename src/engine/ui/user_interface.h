#pragma once
// The UserInterface service: delivers queued button clicks in the user-interface phase, in
// the order they were made. A click made while clicks are being delivered (a listener that
// clicks another button) waits for the next frame.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {

class Button;

class UserInterface : public WorldService {
 public:
  static UserInterface& install(World& world);

  void queue_click(Button& button);
  int queued_clicks() const { return int(queue_.size()); }

  void dispatch_ui(World& world) override;

 private:
  std::vector<Ref<Button>> queue_;
};

}  // namespace engine
