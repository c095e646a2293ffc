#pragma once
// A menu holding the advert manager and a level with the whole death flow: the kit's player
// on a floor, the camera with its look and the weapons (pistol 0 and rifle 1 owned, knives
// numbered 3, one in hand), a HUD canvas with the health text, the touch panel, the death
// fade, the game-over panel with its timer and two buttons, PlayerRevive with revives allowed
// and the counter on, the reward giver, and a pit at z = 15 that restarts the level.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "game/game_scene_fixture.h"
#include "game/kit/kit_player.h"
#include "game/kit/weapon_manager.h"
#include "game/player/player_revive.h"

namespace game::testing {

inline const char* kReviveMenu = R"({"format": 1, "objects": [
  {"id": "ads", "name": "AdManager", "components": [{"type": "AdManager"}]}]})";

inline std::string revive_level(const std::string& revive_fields = R"("BlockRevive": false, "BlockCounterAdManager": false)") {
  return R"({"format": 1, "objects": [
  {"id": "floor", "name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"id": "player", "name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1.03, 0], "components": [
    {"type": "CharacterMover", "radius": 0.4, "height": 2}, {"type": "PlayerWalker"}, {"type": "AudioSource"},
    {"type": "KitPlayer", "levelLoadFade": {"component": "fade", "type": "LevelLoadFade"},
     "healthText": {"component": "health", "type": "Text"}}]},
  {"id": "cam", "name": "Main Camera", "components": [{"type": "Camera", "main": true},
    {"type": "CameraControl", "playerObj": {"object": "player"}, "weaponObj": {"object": "weapons"}},
    {"type": "MouseLook", "smoothSpeed": 0}],
   "children": [{"id": "weapons", "name": "Weapons",
     "components": [{"type": "WeaponManager", "switchTime": 0.2, "currentWeapon": 3,
       "weaponOrder": [{"object": "w0"}, {"object": "w1"}, {"object": "w2"}, {"object": "w3"}, {"object": "w3b"}]}],
     "children": [
       {"id": "w0", "name": "Pistol", "components": [{"type": "Weapon", "weaponNumber": 0, "haveWeapon": true, "ammo": 12}]},
       {"id": "w1", "name": "Rifle", "components": [{"type": "Weapon", "weaponNumber": 1, "haveWeapon": true, "ammo": 30}]},
       {"id": "w2", "name": "Shotgun", "components": [{"type": "Weapon", "weaponNumber": 2}]},
       {"id": "w3", "name": "Knife", "components": [{"type": "Weapon", "weaponNumber": 3, "haveWeapon": true}]},
       {"id": "w3b", "name": "SpareKnife", "components": [{"type": "Weapon", "weaponNumber": 3}]}]}]},
  {"id": "hud", "name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"id": "health", "name": "Health", "components": [{"type": "Text"}]}]},
  {"id": "touch", "name": "TouchPanel", "components": [{"type": "TouchControlsPanel"}]},
  {"id": "overlay", "name": "Overlay", "components": [{"type": "Canvas"}], "children": [
    {"id": "fade", "name": "Fade", "components": [{"type": "Image"}, {"type": "LevelLoadFade", "fadeInOnStart": false}]},
    {"id": "gameover", "name": "GameOver", "active": false, "components": [{"type": "GameOverUI"}], "children": [
      {"id": "timer", "name": "Timer", "components": [{"type": "Text"}]},
      {"id": "revive", "name": "Revive", "components": [{"type": "Button"}, {"type": "ButtonShowRewardRevive"}]},
      {"id": "restart", "name": "Restart", "components": [{"type": "Button"}, {"type": "ButtonCancelRewardRevive"}]}]}]},
  {"id": "flow", "name": "DeathFlow", "components": [
    {"type": "PlayerRevive", )" + revive_fields + R"(,
     "PlayerWeaponsComponent": {"component": "weapons", "type": "WeaponManager"},
     "SmoothMouseLookComponent": {"component": "cam", "type": "MouseLook"},
     "LevelLoadFadeComponent": {"component": "fade", "type": "LevelLoadFade"},
     "FPSPlayerComponent": {"component": "player", "type": "KitPlayer"},
     "TouchControlsPanel": {"component": "touch", "type": "TouchControlsPanel"},
     "GameOverUI": {"object": "gameover"},
     "CanvasComponent": {"component": "hud", "type": "Canvas"},
     "TimerText": {"component": "timer", "type": "Text"}},
    {"type": "ShowGiveRewardAD"}]},
  {"id": "pit", "name": "Pit", "position": [0, 1, 15], "components": [
    {"type": "BoxCollider", "size": [4, 4, 4], "is_trigger": true}, {"type": "BlockReviveOnTrigger"}]}]})";
}

// The game from the menu into the level, with the advert manager alive.
class ReviveGame : public GameScene {
 public:
  explicit ReviveGame(const std::string& ads = "", const std::string& level = revive_level())
      : GameScene({"Menu", "Level1"}, {{"Menu", kReviveMenu}, {"Level1", level}},
                  ads.empty() ? platform::AdSettings{} : platform::parse_ad_settings(ads, nullptr).value()) {}

  // Menu, then the level, and the adverts its start asks for have loaded.
  void enter_level() {
    start("Menu");
    frame();
    scenes().load("Level1");
    ASSERT_GT(run_until_load(1), 0);
    run_for(1);
  }
  KitPlayer& kit() { return component<KitPlayer>("Player"); }
  PlayerRevive& revive() { return *PlayerRevive::PlayerReviveComponent.get(); }
  WeaponManager& weapons() { return component<WeaponManager>("Weapons"); }
  std::string timer() { return revive().TimerText ? revive().TimerText->text : "?"; }
  bool panel_open() { return world.find("GameOver") != nullptr; }
  // Kills the player and runs the frame of the death; returns its game time.
  double die() {
    kit().hitPoints = 0;
    frame();
    EXPECT_TRUE(kit().dead);
    return now();
  }
  // The kit's heal sound, played once per heal from the player's source.
  void give_heal_sound() {
    kit().healSound = std::make_shared<engine::AudioClip>("heal", 8000, 1, std::vector<int16_t>(16000, 1000));
  }
  int heal_sounds() { return component<engine::AudioSource>("Player").one_shots_playing(); }
};

inline std::string click_revive_at(double at) {
  return R"({"format": 1, "events": [{"at": )" + std::to_string(at) + R"(, "click": "Overlay/GameOver/Revive"}]})";
}

}  // namespace game::testing
