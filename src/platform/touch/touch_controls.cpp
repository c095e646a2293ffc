/*
 * Merges on-screen taps and keyboard releases into one answer per key. A Button click reaches tap,
 * which marks the key's slot in tapped_; the next sample_input moves the marks to released_, where
 * key_released finds them until the following sample. The keyboard is asked only when no tap is
 * found.
 */
#include "platform/touch/touch_controls.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

namespace platform {

void TouchControlsPanel::set_shown(bool shown) { object().set_active(shown); }

bool TouchControlsPanel::shown() const { return object().active_in_hierarchy(); }

void TouchKey::describe(engine::TypeInfo<TouchKey>& t) { t.field("key", &TouchKey::key); }

void TouchKey::on_start() {
  auto* button = get_component<engine::Button>();
  if (!button) {
    engine::log_errorf("TouchKey on '{}' has no Button on its object; the key cannot be tapped", object().name());
    return;
  }
  if (key.size() != 1) {
    engine::log_errorf("TouchKey on '{}': key '{}' is not one letter or digit", object().name(), key);
    return;
  }
  // The listener tests this reference on each click, so a click after it has emptied does nothing.
  engine::Ref<TouchKey> self(this);
  button->on_click.add_listener([self] {
    if (!self) return;
    if (auto* kit = self->world().find_service<TouchControls>()) kit->tap(self->key[0]);
  });
}

// Case is ignored: 'J' and 'j' both give 9, '0' gives 26 and '9' gives 35. Callers must test for
// -1 before indexing.
int TouchControls::slot_of(char key) {
  if (key >= 'a' && key <= 'z') return key - 'a';
  if (key >= 'A' && key <= 'Z') return key - 'A';
  if (key >= '0' && key <= '9') return 26 + (key - '0');
  return -1;
}

void TouchControls::tap(char key) {
  const int slot = slot_of(key);
  if (slot < 0) {
    engine::log_errorf("Touch controls: '{}' is not a key of the kit (letters and digits only)", key);
    return;
  }
  tapped_[size_t(slot)] = true;
}

void TouchControls::sample_input(engine::World&) {
  // Copy before clearing, or the taps would be lost. Two taps between samples count once.
  released_ = tapped_;
  tapped_.fill(false);
}

bool TouchControls::key_released(const engine::World& world, char key) const {
  const int slot = slot_of(key);
  if (slot < 0) {
    // The cast keeps a negative char from becoming a negative index.
    auto& reported = reported_[static_cast<unsigned char>(key)];
    if (!reported) engine::log_errorf("Touch controls: '{}' is not a key of the kit (letters and digits only)", key);
    reported = true;
    return false;
  }
  if (released_[size_t(slot)]) return true;
  const auto* input = world.find_service<engine::Input>();
  if (!input) return false;
  // Slot 9 becomes "j" and slot 28 becomes "2".
  const char name[2] = {slot < 26 ? char('a' + slot) : char('0' + (slot - 26)), '\0'};
  return input->key_released(std::string_view(name, 1));
}

bool touch_key_released(const engine::World& world, char key) {
  const auto* kit = world.find_service<TouchControls>();
  return kit && kit->key_released(world, key);
}

}  // namespace platform
