#pragma once
// Subtitle texts and voice lines are grouped in the scene under a common parent object, so
// that a new message replaces the one on screen and a new voice line silences the others:
//   - show one text exclusively: activate it, then leave it the only active child of its group;
//   - make one voice the only voice of its group: play it, then stop the audio source of every
//     other child of its group (children without a source are skipped).
// With no group (the parent reference is empty) only the text or the voice itself is touched.
// The children are walked from a snapshot: activating or deactivating a child runs its hooks,
// which may show another text of the same group.
namespace engine {
class SceneObject;
class AudioSource;
}  // namespace engine

namespace game {

// The scene object that holds `object` as a child; null for a root object or a null object.
engine::SceneObject* parent_object_of(const engine::SceneObject* object);

// Sets every direct child of `group` active exactly when it is `keep` (a null `keep` hides them
// all). Nothing happens without a group.
void keep_only_child_active(engine::SceneObject* group, const engine::SceneObject* keep);

// Activates `text`, then keeps it the only active child of `group`.
void show_exclusively(engine::SceneObject& text, engine::SceneObject* group);

// Stops the audio source of every direct child of `group` that carries one, except `keep`.
void stop_other_voices(engine::SceneObject* group, const engine::AudioSource* keep);

// Plays `voice`, then stops the other voices of `group`.
void play_alone_in_group(engine::AudioSource& voice, engine::SceneObject* group);

}  // namespace game
