#include "engine/ui/user_interface.h"

#include "engine/ui/button.h"

namespace engine {

UserInterface& UserInterface::install(World& world) {
  if (UserInterface* ui = world.find_service<UserInterface>()) return *ui;
  return world.add_service(std::make_unique<UserInterface>());
}

void UserInterface::queue_click(Button& button) { queue_.emplace_back(&button); }

void UserInterface::dispatch_ui(World&) {
  const std::vector<Ref<Button>> clicks = std::move(queue_);
  queue_.clear();
  for (const Ref<Button>& ref : clicks) {
    // Checked at delivery: an earlier click's listener may have hidden or disabled it.
    Button* b = ref.get();
    if (b && b->clickable()) {
      b->on_click.invoke();
    } else if (b && b->refuses_audibly()) {
      b->on_refused.invoke();
    }
  }
}

}  // namespace engine
