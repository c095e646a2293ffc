// The two group operations: one text shown exclusively among its siblings, one voice alone in
// its group; direct children only, other groups untouched, and walks that survive hooks
// changing the group while it is walked.
#include <gtest/gtest.h>

#include "game/common/message_groups.h"
#include "game/world/world_test_support.h"

using namespace world_test;
using game::keep_only_child_active;
using game::parent_object_of;
using game::play_alone_in_group;
using game::show_exclusively;
using game::stop_other_voices;

namespace {

// When its object is hidden, moves another object out of the group (changing the child list
// that is being walked).
class MovesSiblingOut : public Component {
  GAME_COMPONENT(MovesSiblingOut)

 public:
  SceneObject* sibling = nullptr;

 protected:
  void on_disable() override {
    if (sibling) sibling->transform().set_parent(nullptr);
  }
};

}  // namespace

TEST(MessageGroups, ShowingATextHidesItsSiblingsOnly) {
  Rig r;
  SceneObject& group = r.make("Subtitles");
  SceneObject& a = r.make("A", &group);
  SceneObject& b = r.make("B", &group);
  SceneObject& grandchild = r.make("B line 2", &b);
  SceneObject& other_group = r.make("Hints");
  SceneObject& hint = r.make("Hint", &other_group);
  b.set_active(false);

  show_exclusively(b, &group);
  EXPECT_FALSE(a.active_self());
  EXPECT_TRUE(b.active_self());
  EXPECT_TRUE(grandchild.active_self());  // only direct children are the group
  EXPECT_TRUE(hint.active_self());

  // Without a group only the text itself is touched.
  show_exclusively(a, nullptr);
  EXPECT_TRUE(a.active_self());
  EXPECT_TRUE(b.active_self());

  keep_only_child_active(&group, nullptr);  // nothing to keep: all hidden
  EXPECT_FALSE(a.active_self());
  EXPECT_FALSE(b.active_self());
}

TEST(MessageGroups, AWalkSurvivesAHookThatChangesTheGroup) {
  Rig r;
  SceneObject& group = r.make("Group");
  SceneObject& first = r.make("First", &group);
  SceneObject& second = r.make("Second", &group);
  SceneObject& keep = r.make("Keep", &group);
  first.add_component<MovesSiblingOut>().sibling = &second;

  keep_only_child_active(&group, &keep);
  EXPECT_FALSE(first.active_self());
  EXPECT_FALSE(second.active_self());  // moved out mid-walk, still visited from the snapshot
  EXPECT_TRUE(keep.active_self());
  EXPECT_EQ(group.transform().child_count(), 2);
}

TEST(MessageGroups, AVoicePlaysAloneInItsGroup) {
  Rig r;
  SceneObject& voices = r.make("Voices");
  AudioSource& old_line = r.voice("Old", &voices);
  AudioSource& new_line = r.voice("New", &voices);
  r.make("Marker without a source", &voices);
  SceneObject& deeper = r.make("Deeper", &voices);
  AudioSource& nested = r.voice("Nested", &deeper);
  SceneObject& music = r.make("Music");
  AudioSource& song = r.voice("Song", &music);
  for (AudioSource* s : {&old_line, &nested, &song}) s->play();

  play_alone_in_group(new_line, &voices);
  EXPECT_TRUE(new_line.playing());
  EXPECT_FALSE(old_line.playing());
  EXPECT_TRUE(nested.playing());  // a grandchild is not in the group
  EXPECT_TRUE(song.playing());

  // Without a group the voice plays and nothing else is touched.
  old_line.play();
  play_alone_in_group(song, nullptr);
  EXPECT_TRUE(old_line.playing());
  stop_other_voices(nullptr, &song);
  EXPECT_TRUE(old_line.playing());
}

TEST(MessageGroups, TheParentOfARootObjectIsNone) {
  Rig r;
  SceneObject& root = r.make("Root");
  SceneObject& child = r.make("Child", &root);
  EXPECT_EQ(parent_object_of(&child), &root);
  EXPECT_EQ(parent_object_of(&root), nullptr);
  EXPECT_EQ(parent_object_of(nullptr), nullptr);
}
