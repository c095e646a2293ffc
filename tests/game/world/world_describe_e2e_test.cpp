// `game describe` shows every field of the interaction and story components, in their
// declared order, with the defaults the components set themselves.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;  // name, default as shown

// Runs the game with the describe command for one type and returns the output it captured, which
// the test then reads as plain text.
std::string run_describe(const std::string& type) { return testing_support::run_game("describe " + type).out; }

// The field lines between "fields:" and "operations:": the name and what follows "default ".
Fields fields_of(const std::string& out) {
  Fields f;
  std::istringstream in(out);
  std::string line;
  // Set once the "fields:" heading has passed, so header lines before it are not taken for fields.
  // Without that heading the result is an empty list.
  bool in_fields = false;
  while (std::getline(in, line)) {
    if (line == "fields:") {
      in_fields = true;
    } else if (line == "operations:") {
      // Operations follow the fields, so nothing after this heading is read.
      break;
    } else if (in_fields && line.size() > 2) {
      // Stream extraction skips the line's indentation, leaving the first word as the field's
      // name.
      std::istringstream words(line);
      std::string name;
      words >> name;
      const size_t at = line.find(" default ");
      // The 9 is the length of " default " with both spaces. Everything after it is kept, so a
      // default with spaces such as "[0, 0, 0, 0]" stays whole. A line without a default is
      // dropped, and so is "enabled", which the expected lists below leave out.
      if (name != "enabled" && at != std::string::npos) f.emplace_back(name, line.substr(at + 9));
    }
  }
  return f;
}

// Fields whose default is shown as "none", in the order given.
Fields none_of(std::initializer_list<const char*> names) {
  Fields f;
  for (const char* n : names) f.emplace_back(n, "none");
  return f;
}

// Appends the parts in order. The order matters because the expected and the actual list are
// compared element by element.
Fields join(std::initializer_list<Fields> parts) {
  Fields f;
  for (const Fields& p : parts) f.insert(f.end(), p.begin(), p.end());
  return f;
}

}  // namespace

TEST(WorldDescribe, EveryFieldWithItsDefault) {
  // The values are the text that describe prints, not typed values, so "3" and "[]" must match
  // character for character. A field added, renamed, moved or given a new default in a component
  // needs the same change here. DisableAllChild has no fields besides "enabled", hence its empty
  // list.
  const std::vector<std::pair<std::string, Fields>> types = {
      {"ItemInteract",
       join({none_of({"TargetToUnlock", "TriggerLocked", "ItemImage", "UsedItemImage", "AnimatorToEnable"}),
             {{"InteractOnce", "true"}, {"IsLocked", "false"}},
             none_of({"ItemInteractToUnlock", "ItemSoundAudioSource", "LockedSoundAudioSource",
                      "VoiceOverLockedAudioSource", "LockedText", "LockedTextParentObject", "LockedImage"}),
             {{"LockedTextTime", "2"}},
             none_of({"textObject", "TextParentObject", "AudioParentObject", "VoiceOverUsedItemAudioSource"}),
             {{"OnInteract", "[]"}}})},
      {"ItemPickup",
       join({none_of({"TargetToUnlock", "TriggerLocked", "ItemImage", "ItemSprite", "ItemInteractToUnlock", "image",
                      "CounterManagerToIncrease", "OutlineToEnable", "ItemSoundAudioSource"}),
             {{"OnPickup", "[]"}}})},
      {"PickupOnTouch", {{"sendUserObject", "false"}}},
      {"EventListOnPickUp", {{"onPickUp", "[]"}}},
      {"Switch", join({none_of({"curr_obj"}),
                       {{"Open", "false"}, {"Open_color", "[0, 0, 0, 0]"}, {"Close_color", "[0, 0, 0, 0]"}}})},
      {"CounterManager",
       join({{{"Counter", "1"}, {"TargetCounter", "1"}, {"CounterEvent", "[]"}},
             none_of({"TextObject"}),
             {{"CounterToZero", "false"}}})},
      {"DoorScriptFX",
       join({{{"open", "false"}, {"openingTime", "3"}, {"openOnce", "false"}, {"doorOpenAngle", "90"},
              {"doorCloseAngle", "0"}, {"DoorSpeed", "2"}},
             none_of({"doorSound", "lockedDoorSound", "myAudioSource"}),
             {{"isLocked", "false"}},
             none_of({"lockedText"})})},
      {"OnTriggerLocked", none_of({"LockedImage", "LockedText", "LockedTextParentObject", "ItemSoundAudioSource"})},
      {"QuestInteract",
       join({none_of({"textObject", "TextParentObject", "AudioParentObject", "VoiceOverAudioParentObject",
                      "ImageObject", "optionalSoundAudioSource", "VoiceOverAudioSource"}),
             {{"waitTime", "3"}}})},
      {"SubtitlesSystem",
       join({none_of({"textObject", "TextParentObject", "AudioParentObject", "ImageObject",
                      "optionalSoundAudioSource"}),
             {{"waitTime", "3"}}})},
      {"QuestListInteract", {{"waitime", "4"}, {"SpeechTracks", "[]"}, {"TextObjects", "[]"}, {"AudioFX", "none"}}},
      {"SpeechAudioList",
       {{"waitime", "4"}, {"SpeechTracks", "[]"}, {"TextObjects", "[]"}, {"AiComponent", "none"}, {"AudioFX", "none"}}},
      {"OnListInteract", {{"QuestListInteractComponent", "none"}, {"TrackToplay", "0"}}},
      {"JumpScare", {{"ScaryObject", "none"}, {"DisplayTime", "3"}, {"optionalSoundAudioSource", "none"}}},
      {"TeleportOrMoveObject", none_of({"objectToMove", "objectTarget"})},
      {"MoveTowardsObject", {{"speed", "1"}, {"object1", "none"}}},
      {"DestroySelectedComponents", {{"componentsToDestroy", "[]"}}},
      {"DisableAllChild", {}},
  };
  for (const auto& [type, expected] : types) {
    SCOPED_TRACE(type);
    const std::string out = run_describe(type);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the output begins with the type's name. The newline keeps a longer name with the same
    // beginning from matching. A failure here ends the whole test, since the field list would mean
    // nothing, while a mismatch in the fields below lets the remaining types run.
    ASSERT_EQ(out.rfind(type + "\n", 0), 0u) << out;
    EXPECT_EQ(fields_of(out), expected) << out;
  }
}
