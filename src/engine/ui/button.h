#pragma once
// Button: a clickable user-interface element. A click (a person's, a bot's or an input
// script's) is queued and delivered in the world's user-interface phase, never inside
// click() itself, and only if the button is then interactable, enabled, on an active object
// and under no disabled canvas; otherwise it is dropped, as a real screen would drop it. A
// press on a button that is shown but not interactable reaches on_refused instead, so a locked
// level can say why it does not open.
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"

namespace engine {

class Button : public Component {
  GAME_COMPONENT(Button)

 public:
  static void describe(TypeInfo<Button>& t);

  bool interactable = true;
  // The scene's calls, then the listeners code adds (on_click.add_listener).
  EventList on_click;
  // Called for a click that arrives while the button is shown but not interactable.
  EventList on_refused;

  // Queues a click for this frame's user-interface phase (the next frame's, once that phase
  // has run). Without a UserInterface service in the world the click is logged and dropped.
  void click();
  // Whether a click delivered now would reach on_click.
  bool clickable() const;
  // Shown, not interactable, and someone listens for refused presses.
  bool refuses_audibly() const;
};

}  // namespace engine
