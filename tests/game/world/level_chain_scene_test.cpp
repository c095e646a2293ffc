// A small level loaded from a scene file, played the way a player plays it: a locked door and
// a locked gate; a key picked up on touch retires the gate, unlocks the door and makes the
// radio usable; three skulls fill a counter that fires its event list once; the radio speaks
// with its subtitle for its clip's whole seconds; a scare in the corridor pops and is spent.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/math/quat.h"
#include "game/common/pick_up_message.h"
#include "game/world/counter_manager.h"
#include "game/world/door_script_fx.h"
#include "game/world/quest_interact.h"
#include "world_test_support.h"

namespace fs = std::filesystem;
using namespace world_test;
using game::CounterManager;

namespace {

void put_u32(std::ofstream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u16(std::ofstream& out, uint16_t v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>(v >> 8));
}

// A silent 16-bit mono WAV file of `frames` frames at 8000 Hz.
void write_wav(const fs::path& path, uint32_t frames) {
  std::ofstream out(path, std::ios::binary);
  const uint32_t bytes = frames * 2;
  out.write("RIFF", 4);
  put_u32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // mono
  put_u32(out, 8000);
  put_u32(out, 16000);
  put_u16(out, 2);
  put_u16(out, 16);
  out.write("data", 4);
  put_u32(out, bytes);
  for (uint32_t i = 0; i < bytes; ++i) out.put(0);
}

struct Content {
  fs::path dir = fs::temp_directory_path() / ("level-chain-" + std::to_string(::getpid()));
  Content() {
    fs::create_directories(dir / "audio");
    write_wav(dir / "audio" / "radio.wav", 35200);  // 4.4 s: the subtitle stays 4 s
    write_wav(dir / "audio" / "scream.wav", 8000);
  }
  ~Content() { fs::remove_all(dir); }
};

std::string skull(int n, float x) {
  return R"({"id": "skull)" + std::to_string(n) + R"(", "name": "Skull )" + std::to_string(n) +
         R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
           {"type": "BoxCollider", "size": [1, 1, 1], "is_trigger": true},
           {"type": "PickupOnTouch"},
           {"type": "ItemPickup", "CounterManagerToIncrease": {"component": "skulls", "type": "CounterManager"}}]},)";
}

const std::string kLevel = R"({"format": 1, "objects": [
  {"id": "player", "name": "Player", "tag": "Player", "position": [0, 0, -20], "components": [
    {"type": "SphereCollider", "radius": 0.4}, {"type": "Rigidbody", "kinematic": true}]},
  {"id": "hud", "name": "HUD", "children": [
    {"id": "messages", "name": "Messages", "children": [
      {"id": "door_text", "name": "The door is locked", "active": false},
      {"id": "gate_text", "name": "The gate is locked", "active": false},
      {"id": "radio_text", "name": "Radio subtitle", "active": false}]},
    {"id": "padlock", "name": "Padlock", "active": false},
    {"id": "key_slot", "name": "Key slot", "active": false, "components": [{"type": "Image"}]}]},
  {"id": "voices", "name": "Voices", "children": [
    {"id": "radio_voice", "name": "Radio voice", "components": [
      {"type": "AudioSource", "clip": {"clip": "audio/radio.wav"}}]},
    {"id": "old_voice", "name": "Old voice", "components": [
      {"type": "AudioSource", "clip": {"clip": "audio/radio.wav"}}]}]},
  {"id": "door", "name": "Door", "tag": "Usable", "position": [0, 0, 10], "components": [
    {"type": "AudioSource"},
    {"type": "DoorScriptFX", "isLocked": true, "openingTime": 1, "lockedText": {"object": "door_text"},
     "myAudioSource": {"component": "door", "type": "AudioSource"}}]},
  {"id": "gate", "name": "Gate", "components": [
    {"type": "BoxCollider", "size": [4, 2, 1], "is_trigger": true},
    {"type": "OnTriggerLocked", "LockedImage": {"object": "padlock"}, "LockedText": {"object": "gate_text"}}]},
  {"id": "key", "name": "Key", "position": [5, 0, 0], "components": [
    {"type": "BoxCollider", "size": [1, 1, 1], "is_trigger": true},
    {"type": "PickupOnTouch"},
    {"type": "ItemPickup", "TriggerLocked": {"object": "gate"}, "ItemImage": {"object": "key_slot"},
     "TargetToUnlock": {"object": "radio"},
     "OnPickup": [{"target": {"component": "door", "type": "DoorScriptFX"}, "op": "UnlockDoor"}]}]},
  )" + skull(1, 10) + skull(2, 12) + skull(3, 14) + R"(
  {"id": "skulls", "name": "Skulls", "components": [
    {"type": "CounterManager", "Counter": 0, "TargetCounter": 3, "CounterToZero": true, "CounterEvent": [
      {"target": {"object": "exit_light"}, "op": "SetActive", "arg": true},
      {"target": {"component": "fired", "type": "CounterManager"}, "op": "IncreaseCounter"}]}]},
  {"id": "fired", "name": "Times fired", "components": [
    {"type": "CounterManager", "Counter": 0, "TargetCounter": 1000}]},
  {"id": "exit_light", "name": "Exit light", "active": false},
  {"id": "radio", "name": "Radio", "components": [
    {"type": "QuestInteract", "textObject": {"object": "radio_text"},
     "VoiceOverAudioSource": {"component": "radio_voice", "type": "AudioSource"}}]},
  {"id": "ghost", "name": "Ghost"},
  {"id": "scare", "name": "Scare corridor", "position": [0, 0, 30], "components": [
    {"type": "BoxCollider", "size": [2, 2, 2], "is_trigger": true},
    {"type": "AudioSource", "clip": {"clip": "audio/scream.wav"}},
    {"type": "JumpScare", "ScaryObject": {"object": "ghost"}, "DisplayTime": 2,
     "optionalSoundAudioSource": {"component": "scare", "type": "AudioSource"}}]}
]})";

struct Level {
  Content content;
  Rig r;
  SceneObject* player = nullptr;

  Level() {
    r.physics();
    r.tw.set_content_dir(content.dir.string());
    const auto errors = r.tw.load(kLevel, "Chain.json");
    for (const auto& e : errors) ADD_FAILURE() << e.text();
    player = at("player");
    r.tw.frame();
  }
  SceneObject& obj(std::string_view id) { return *at(id); }
  SceneObject* at(std::string_view id) {
    SceneObject* o = r.tw.by_id(id);
    EXPECT_TRUE(o) << id;
    return o;
  }
  // As the kit's use action: only an object tagged "Usable" is used, with the player along.
  void use(std::string_view id) {
    SceneObject& o = obj(id);
    if (o.compare_tag(game::kUsableTag)) game::send_pick_up_item(o, player);
  }
  void walk_to(const glm::vec3& p) {
    player->transform().set_position(p);
    r.tw.frame();
  }
  float door_yaw() { return euler_angles(obj("door").transform().local_rotation()).y; }
};

}  // namespace

TEST(LevelChain, AKeyRetiresTheLockedGateAndUnlocksTheDoor) {
  Level l;
  // The locked door: the message for 2 s, the door stays shut and usable.
  l.use("door");
  EXPECT_TRUE(l.obj("door_text").active_self());
  l.r.tw.run_for(2.0);
  EXPECT_FALSE(l.obj("door_text").active_self());
  EXPECT_NEAR(l.door_yaw(), 0.0f, 1e-4f);
  EXPECT_EQ(l.obj("door").tag(), "Usable");

  // The gate shows its lock while the player stands in it.
  l.walk_to({0, 0, 0});
  EXPECT_TRUE(l.obj("gate_text").active_self());
  EXPECT_TRUE(l.obj("padlock").active_self());
  l.walk_to({0, 0, -5});
  EXPECT_FALSE(l.obj("gate_text").active_self());

  // The key, picked up on touch.
  l.walk_to({5, 0, 0});
  EXPECT_FALSE(l.obj("key").active_self());
  EXPECT_TRUE(l.obj("key_slot").active_self());
  EXPECT_FALSE(l.obj("gate").active_self());  // retired
  EXPECT_FALSE(l.obj("door").get_component<game::DoorScriptFX>()->isLocked);
  EXPECT_EQ(l.obj("radio").tag(), "Usable");
  l.walk_to({0, 0, 0});
  EXPECT_FALSE(l.obj("gate_text").active_self());

  // The door now opens, and is out of use while it swings.
  l.use("door");
  EXPECT_EQ(l.obj("door").tag(), "Untagged");
  l.use("door");  // ignored by the use action while it swings
  l.r.tw.run_for(1.0);
  EXPECT_EQ(l.obj("door").tag(), "Usable");
  l.r.tw.run_for(4.0);
  EXPECT_NEAR(l.door_yaw(), 90.0f, 1e-2f);
}

TEST(LevelChain, ThreeSkullsFireTheCounterOnce) {
  Level l;
  CounterManager& skulls = *l.obj("skulls").get_component<CounterManager>();
  CounterManager& fired = *l.obj("fired").get_component<CounterManager>();
  l.walk_to({10, 0, 0});
  l.walk_to({12, 0, 0});
  EXPECT_EQ(skulls.Counter, 2);
  EXPECT_FALSE(l.obj("exit_light").active_self());
  l.walk_to({14, 0, 0});
  l.r.tw.frame();  // the count is checked with the frame
  EXPECT_TRUE(l.obj("exit_light").active_self());
  EXPECT_EQ(skulls.Counter, 0);
  l.r.tw.frames(10);
  EXPECT_EQ(fired.Counter, 1);
  EXPECT_FALSE(l.obj("skull3").active_self());
}

TEST(LevelChain, TheRadioSpeaksWithItsSubtitleForFourSeconds) {
  Level l;
  l.use("radio");  // not usable before the key
  EXPECT_FALSE(l.obj("radio_text").active_self());
  EXPECT_EQ(l.obj("radio").get_component<game::QuestInteract>()->waitTime, 4);

  l.use("door");  // the locked door's message is on screen
  l.walk_to({5, 0, 0});
  AudioSource& old_voice = *l.obj("old_voice").get_component<AudioSource>();
  old_voice.play();
  l.use("radio");
  const double spoken_at = l.r.now();
  EXPECT_TRUE(l.obj("radio_text").active_self());
  EXPECT_FALSE(l.obj("door_text").active_self());  // the subtitle replaces it
  EXPECT_TRUE(l.obj("radio_voice").get_component<AudioSource>()->playing());
  EXPECT_FALSE(old_voice.playing());
  EXPECT_DOUBLE_EQ(l.r.time_hidden(l.obj("radio_text")), spoken_at + 4.0);
}

TEST(LevelChain, TheScarePopsOnceAndIsSpent) {
  Level l;
  EXPECT_FALSE(l.obj("ghost").active_self());
  l.walk_to({0, 0, 30});
  const double popped_at = l.r.now();
  EXPECT_TRUE(l.obj("ghost").active_self());
  EXPECT_TRUE(l.obj("scare").get_component<AudioSource>()->playing());
  EXPECT_DOUBLE_EQ(l.r.time_hidden(l.obj("ghost")), popped_at + 2.0);
  EXPECT_FALSE(l.obj("scare").active_self());
  l.walk_to({0, 0, 20});
  l.walk_to({0, 0, 30});
  EXPECT_FALSE(l.obj("ghost").active_self());
}
