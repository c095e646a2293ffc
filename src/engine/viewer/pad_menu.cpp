/*
 * Turns pad presses and stick flicks into focus moves and button clicks. Each sample boils the
 * d-pad and stick down to at most one direction and stops there if nothing happened. Otherwise it
 * lays the interface out afresh, lists the buttons that can be clicked, drops a focus missing from
 * that list, and then goes back, clicks, takes a first focus or moves it. B wins over A, and A
 * over a direction. Between samples only the focus and the stick's armed flag persist.
 */
#include "engine/viewer/pad_menu.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/viewer/ui_layout.h"

namespace engine {

namespace {

// A flick of the stick past this counts as one step; it must come back under the rearm
// before the next one, so holding it over steps once.
constexpr float kFlick = 0.6f, kRearm = 0.3f;

struct Choice {
  Button* button;
  ScreenRect rect;
  glm::vec2 centre() const { return (rect.min + rect.max) * 0.5f; }
};

std::vector<Choice> clickable_buttons(World& world) {
  const auto* app = world.find_service<Application>();
  const ScreenInfo screen = app ? app->screen() : ScreenInfo{};
  const UiFrame ui = layout_user_interface(world, {float(screen.width), float(screen.height)});
  std::vector<Choice> out;
  for (const UiButtonArea& area : ui.buttons) {
    Button* b = area.button.get();
    // Only the centre is hit-tested, so a button overlapped at its edge still counts.
    if (!b || !b->clickable() || ui.button_at((area.rect.min + area.rect.max) * 0.5f) != b) continue;  // covered
    // A button with several areas keeps the first that passes, so it has one centre to steer by.
    if (std::none_of(out.begin(), out.end(), [&](const Choice& c) { return c.button == b; })) out.push_back({b, area.rect});
  }
  return out;
}

// The whole text must match, in any case: "BACK" does, "Go back" does not.
bool is_back_word(std::string_view s) {
  // Only `a` is lowered, so the words compared against must be lower case. The cast matters
  // because tolower is undefined for negative chars.
  const auto lower_equal = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
  const auto same = [&](std::string_view word) {
    return s.size() == word.size() && std::equal(s.begin(), s.end(), word.begin(), lower_equal);
  };
  return same("back") || same("close");
}

// Looks at the object's name, its own text, then its direct children's texts, no deeper.
bool is_back_button(const Button& b) {
  const SceneObject& o = b.object();
  if (is_back_word(o.name())) return true;
  if (const Text* t = o.get_component<Text>(); t && is_back_word(t->text)) return true;
  for (const Transform* child : o.transform().children()) {
    if (const Text* t = child->object().get_component<Text>(); t && is_back_word(t->text)) return true;
  }
  return false;
}

// Reading order: the top row first, left to right.
const Choice* first(const std::vector<Choice>& choices) {
  const auto earlier = [](const Choice& a, const Choice& b) {
    // Centres within a pixel in height share a row: (80, 101) comes before (300, 100.4).
    if (std::fabs(a.centre().y - b.centre().y) > 1.0f) return a.centre().y < b.centre().y;
    return a.centre().x < b.centre().x;
  };
  const auto it = std::min_element(choices.begin(), choices.end(), earlier);
  return it == choices.end() ? nullptr : &*it;
}

// The nearest button whose centre lies within 60 degrees either side of `dir` (screen
// pixels, +y down); straying sideways costs twice as much as going along.
const Choice* neighbour(const Choice& from, glm::vec2 dir, const std::vector<Choice>& choices) {
  const Choice* best = nullptr;
  float best_cost = 0.0f;
  for (const Choice& c : choices) {
    if (c.button == from.button) continue;
    const glm::vec2 d = c.centre() - from.centre();
    const float along = glm::dot(d, dir);
    const float across = std::fabs(d.x * dir.y - d.y * dir.x);
    // 1.732 is tan 60°. Going right, a button 100 along and 50 across passes and costs 200, so one
    // straight ahead at 180 beats it.
    if (along <= 0.0f || across > along * 1.732f) continue;
    const float cost = along + 2.0f * across;
    if (!best || cost < best_cost) {
      best = &c;
      best_cost = cost;
    }
  }
  return best;
}

}  // namespace

PadMenu& PadMenu::install(World& world) {
  if (PadMenu* existing = world.find_service<PadMenu>()) return *existing;
  return world.add_service(std::make_unique<PadMenu>());
}

void PadMenu::sample_input(World& world) {
  const Input* input = world.find_service<Input>();
  if (!input || input->cursor_lock() == CursorLock::Locked) {
    focused_ = nullptr;  // in play the pad plays
    stick_armed_ = true;
    return;
  }
  std::optional<glm::vec2> dir;
  // Later checks overwrite earlier ones: down and right together give right.
  if (input->pad_pressed(PadButton::DpadUp)) dir = glm::vec2(0, -1);
  if (input->pad_pressed(PadButton::DpadDown)) dir = glm::vec2(0, 1);
  if (input->pad_pressed(PadButton::DpadLeft)) dir = glm::vec2(-1, 0);
  if (input->pad_pressed(PadButton::DpadRight)) dir = glm::vec2(1, 0);
  const glm::vec2 stick{input->pad_axis(PadAxis::LeftX), -input->pad_axis(PadAxis::LeftY)};  // screen +y down
  // The larger axis counts, not the length: (0.5, 0.5) is no flick.
  const float reach = std::max(std::fabs(stick.x), std::fabs(stick.y));
  if (reach < kRearm) {
    stick_armed_ = true;
  } else if (reach > kFlick && stick_armed_) {
    // Disarms even when the d-pad already chose the direction, so that flick is spent.
    stick_armed_ = false;
    if (!dir) dir = std::fabs(stick.x) > std::fabs(stick.y) ? glm::vec2(stick.x > 0 ? 1 : -1, 0)
                                                            : glm::vec2(0, stick.y > 0 ? 1 : -1);
  }
  const bool press = input->pad_pressed(PadButton::A);
  const bool back = input->pad_pressed(PadButton::B);
  // Skips the layout work on idle samples; a stale focus is therefore dropped only at the next
  // press or flick.
  if (!dir && !press && !back) return;

  const std::vector<Choice> choices = clickable_buttons(world);
  const auto current = std::find_if(choices.begin(), choices.end(), [&](const Choice& c) { return c.button == focused_.get(); });
  if (current == choices.end()) focused_ = nullptr;  // gone, hidden, covered or greyed out
  if (back) {
    const auto way_back = std::find_if(choices.begin(), choices.end(), [](const Choice& c) { return is_back_button(*c.button); });
    if (way_back != choices.end()) {
      focused_ = nullptr;  // the next screen starts afresh
      way_back->button->click();
    }
    return;
  }
  // The first press only shows the focus; a second A clicks it.
  if (!focused_.get()) {
    if (dir || press) {
      if (const Choice* c = first(choices)) focused_ = c->button;
    }
    return;
  }
  if (press) {
    // `current` is valid here: had the search failed, the focus would be null and the branch above
    // would have returned.
    current->button->click();
    return;
  }
  if (dir) {
    // With no neighbour that way the focus stays put; it does not wrap round.
    if (const Choice* next = neighbour(*current, *dir, choices)) focused_ = next->button;
  }
}

}  // namespace engine
