#pragma once
// A menu and two small levels for the level and menu tests. The menu holds the advert manager,
// level buttons 1 and 2 under LevelSelection, a level button with an advert, rate, more games
// and quit buttons, and an inactive loading screen. Level 1 has a player body, the exit
// portal to Level 2 at x = 10, a touch point at x = -10 that fires it, the level label and a
// level start that requests an interstitial. Level 2 has a player and its "FPS Player" spawn.
#include <string>

#include "game/game_scene_fixture.h"

namespace game::testing {

inline const char* kMenuScene = R"({"format": 1, "objects": [
  {"id": "ads", "name": "AdManager", "components": [{"type": "AdManager"}]},
  {"id": "loading", "name": "Loading", "active": false},
  {"id": "music", "name": "MenuMusic", "components": [{"type": "SoundtrackListInstance"}]},
  {"id": "menu", "name": "Menu", "components": [
    {"type": "LevelSelection", "lvlButtons": [{"component": "b1", "type": "Button"}, {"component": "b2", "type": "Button"}]},
    {"type": "ClickScene", "Loading": {"object": "loading"},
     "OnClickScene": [{"target": {"object": "clicked"}, "op": "SetActive", "arg": true}]},
    {"type": "ClickSceneAD"}, {"type": "RateGame"}, {"type": "MoreGames"}, {"type": "ButtonQuit"}]},
  {"id": "clicked", "name": "Clicked", "active": false},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "b1", "name": "Level1", "components": [{"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "ClickScene"}, "op": "LoadSceneOnClick", "arg": 1}]}]},
    {"id": "b2", "name": "Level2", "components": [{"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "ClickScene"}, "op": "LoadSceneOnClick", "arg": 2}]}]},
    {"id": "bad", "name": "Level2AD", "components": [{"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "ClickSceneAD"}, "op": "LoadSceneOnClick", "arg": 2}]}]},
    {"id": "bad1", "name": "Level1AD", "components": [{"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "ClickSceneAD"}, "op": "LoadSceneOnClick", "arg": 1}]}]},
    {"id": "rate", "name": "Rate", "components": [{"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "RateGame"}, "op": "PressedRateButton"}]}]},
    {"id": "more", "name": "More", "components": [{"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "MoreGames"}, "op": "Moregames"}]}]},
    {"id": "quit", "name": "Quit", "components": [{"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "ButtonQuit"}, "op": "Quit"}]}]}]}]})";

inline const char* kLevel1Scene = R"({"format": 1, "objects": [
  {"id": "player", "name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1, 0], "components": [
    {"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody", "kinematic": true, "use_gravity": false}]},
  {"id": "portal", "name": "Portal", "position": [10, 1, 0], "components": [
    {"type": "BoxCollider", "size": [2, 2, 2], "is_trigger": true},
    {"type": "ScenePortalMoveToNextLevel", "m_destinationSceneName": "Level2"}]},
  {"id": "touch", "name": "TouchPoint", "position": [-10, 1, 0], "components": [
    {"type": "BoxCollider", "size": [2, 2, 2], "is_trigger": true},
    {"type": "OnLoadScenePortal", "ImageToDisable": {"object": "marker"},
     "SoundToPlay": {"component": "touch", "type": "AudioSource"}},
    {"type": "AudioSource"}]},
  {"id": "marker", "name": "Marker"},
  {"id": "label", "name": "Label", "components": [{"type": "Text"}, {"type": "LevelsText"}]},
  {"id": "start", "name": "LevelStart", "components": [{"type": "interID"}]}]})";

inline const char* kLevel2Scene = R"({"format": 1, "objects": [
  {"id": "player", "name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1, 0], "components": [
    {"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody", "kinematic": true, "use_gravity": false}]},
  {"id": "spawn", "name": "FPS Player", "position": [5, 0, 2]},
  {"id": "label", "name": "Label", "components": [{"type": "Text"}, {"type": "LevelsText", "waitTime": 2}]}]})";

inline Scenes menu_and_levels() {
  return {{"Menu", kMenuScene}, {"Level1", kLevel1Scene}, {"Level2", kLevel2Scene}};
}

inline GameScene menu_game(platform::AdSettings ads = {}) {
  return GameScene({"Menu", "Level1", "Level2"}, menu_and_levels(), std::move(ads));
}

}  // namespace game::testing
