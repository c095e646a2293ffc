/*
 * Switches the children of one scene-surviving holder on and off so that a scene gets the
 * soundtrack it asks for. The holder claims a class-wide slot when created; a controller copies
 * that slot when it is enabled and again when it starts, resolves its index to a child and then
 * sets the active state of the whole row. The two public operations work on the copied holder and
 * do nothing while there is none.
 */
#include "game/audio/soundtrack_children.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/audio/surviving_holder.h"
#include "game/common/read_only_field.h"

namespace game {

engine::InstanceSlot<SoundTrackNotDestroyInstance> SoundTrackNotDestroyInstance::Saver;

void SoundTrackNotDestroyInstance::describe(engine::TypeInfo<SoundTrackNotDestroyInstance>& t) {
  read_only_field(
      t, "Saver",
      [](const SoundTrackNotDestroyInstance&) { return engine::Ref<SoundTrackNotDestroyInstance>(Saver.get()); },
      "the class-wide slot of the live holder, claimed on creation");
  t.op("DestroyThisObject", &SoundTrackNotDestroyInstance::DestroyThisObject);
}

void SoundTrackNotDestroyInstance::on_create() { claim_or_leave(*this, Saver); }

void SoundTrackNotDestroyInstance::DestroyThisObject() { world().destroy(object()); }

void ControlSoundtrackInstance::describe(engine::TypeInfo<ControlSoundtrackInstance>& t) {
  t.field("Saver", &ControlSoundtrackInstance::Saver)
      .field("IndexToEnable", &ControlSoundtrackInstance::IndexToEnable)
      .field("PlaySoundtrack", &ControlSoundtrackInstance::PlaySoundtrack)
      .field("DisableAll", &ControlSoundtrackInstance::DisableAll);
  t.op("EnableChildDisableChildren", &ControlSoundtrackInstance::EnableChildDisableChildren)
      .op("DisableAllChildren", &ControlSoundtrackInstance::DisableAllChildren);
}

void ControlSoundtrackInstance::on_enable() { select(); }
void ControlSoundtrackInstance::on_start() { select(); }

// Refreshes the holder and the chosen child before switching, because EnableChildDisableChildren
// reads both fields. Running it again with the same settings ends in the same active states.
void ControlSoundtrackInstance::select() {
  Saver = SoundTrackNotDestroyInstance::Saver.get();
  SoundTrackNotDestroyInstance* holder = Saver.get();
  if (!holder) return;
  engine::Transform* child = holder->transform().child(IndexToEnable);
  if (!child) {
    // Out of range: leave the children as they are (DisableAll is the way to silence them).
    if (!warned_index_) {
      engine::log_errorf("ControlSoundtrackInstance on '{}': IndexToEnable {} is outside the {} soundtracks of '{}'",
                         object().name(), IndexToEnable, holder->transform().child_count(), holder->object().name());
    }
    warned_index_ = true;
    return;
  }
  PlaySoundtrack = &child->object();
  EnableChildDisableChildren();
}

void ControlSoundtrackInstance::EnableChildDisableChildren() {
  SoundTrackNotDestroyInstance* holder = Saver.get();
  if (!holder) return;
  // The chosen child goes on first even when DisableAll then switches it off: its enable work
  // (a source that starts, a cue it sends) runs either way, as scenes expect.
  engine::Transform& h = holder->transform();
  if (engine::Transform* chosen = h.child(IndexToEnable)) chosen->object().set_active(true);
  const std::vector<engine::Transform*> children = h.children();  // switching may run hooks that re-parent
  // PlaySoundtrack, not the index, decides which child stays on. With three children and child 1
  // chosen, the result is off, on, off; with DisableAll set, all three end up off.
  for (engine::Transform* child : children) {
    child->object().set_active(!DisableAll && &child->object() == PlaySoundtrack.get());
  }
}

// Uses the holder copied by the last select() and leaves DisableAll and PlaySoundtrack untouched,
// so a later select() can switch a child on again.
void ControlSoundtrackInstance::DisableAllChildren() {
  SoundTrackNotDestroyInstance* holder = Saver.get();
  if (!holder) return;
  const std::vector<engine::Transform*> children = holder->transform().children();
  for (engine::Transform* child : children) child->object().set_active(false);
}

}  // namespace game
