#include "game/common/message_groups.h"

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"

namespace game {

namespace {
std::vector<engine::Ref<engine::SceneObject>> children_of(const engine::SceneObject& group) {
  std::vector<engine::Ref<engine::SceneObject>> out;
  for (engine::Transform* child : group.transform().children()) out.emplace_back(&child->object());
  return out;
}
}  // namespace

engine::SceneObject* parent_object_of(const engine::SceneObject* object) {
  if (!object) return nullptr;
  engine::Transform* p = object->transform().parent();
  return p ? &p->object() : nullptr;
}

void keep_only_child_active(engine::SceneObject* group, const engine::SceneObject* keep) {
  if (!group) return;
  for (const auto& ref : children_of(*group)) {
    // A hook of an earlier child may have destroyed this one; it stays readable until the end
    // of the frame, but it is on its way out and is left alone.
    engine::SceneObject* child = ref.get();
    if (!child || child->destroy_pending()) continue;
    child->set_active(child == keep);
  }
}

void show_exclusively(engine::SceneObject& text, engine::SceneObject* group) {
  text.set_active(true);
  keep_only_child_active(group, &text);
}

void stop_other_voices(engine::SceneObject* group, const engine::AudioSource* keep) {
  if (!group) return;
  for (const auto& ref : children_of(*group)) {
    engine::SceneObject* child = ref.get();
    if (!child) continue;
    engine::AudioSource* source = child->get_component<engine::AudioSource>();
    if (source && source != keep) source->stop();
  }
}

void play_alone_in_group(engine::AudioSource& voice, engine::SceneObject* group) {
  voice.play();
  stop_other_voices(group, &voice);
}

}  // namespace game
