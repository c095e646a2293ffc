/*
 * Hands a click to the world's UserInterface queue, and tells that service at delivery whether the
 * click goes to on_click, to on_refused or nowhere.
 */
#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/user_interface.h"

namespace engine {

void Button::describe(TypeInfo<Button>& t) {
  t.field("interactable", &Button::interactable).field("on_click", &Button::on_click).field("on_refused", &Button::on_refused);
}

void Button::click() {
  if (UserInterface* ui = world().find_service<UserInterface>()) {
    ui->queue_click(*this);
  } else {
    log_errorf("Button on '{}' was clicked, but this world has no user-interface service; the click is dropped",
               object().name());
  }
}

bool Button::clickable() const {
  return interactable && active_and_enabled() && !object().hidden() && under_enabled_canvases(object());
}

// Needs interactable to be false, so this and clickable() are never both true. With on_refused
// empty, a press on a locked button is dropped silently.
bool Button::refuses_audibly() const {
  return !interactable && !on_refused.empty() && active_and_enabled() && !object().hidden() &&
         under_enabled_canvases(object());
}

}  // namespace engine
