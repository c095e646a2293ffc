/*
 * Supplies the scenes, as JSON text, from which the menu tests build a game. The main menu ties
 * its level buttons to scene numbers, and the three levels share one scene holding a pause menu.
 * Objects refer to each other by id, and a component is named by its object's id together with its
 * type, so renaming an id means changing each reference to it. menu_parts_game puts the scenes
 * together under the names given in its list.
 */
#pragma once
// Small scenes for the menu tests: a main menu with three level buttons, the lock notice and
// Continue; a level with the pause menu and a settings screen; and two more levels.
#include <string>

#include "game/game_scene_fixture.h"

namespace game::testing {

// The lists of level buttons and lock marks run in the same order, so the second mark sits on the
// second button. Each button passes its level's number, 1 to 3. Continue and the lock message
// carry their Text on the same object that is shown or hidden, so one id serves for both
// references.
inline const char* kMainMenuParts = R"({"format": 1, "objects": [
  {"id": "menu", "name": "Menu", "components": [
    {"type": "LevelSelection", "lvlButtons": [{"component": "b1", "type": "Button"}, {"component": "b2", "type": "Button"},
                                              {"component": "b3", "type": "Button"}]},
    {"type": "ClickScene"},
    {"type": "ContinueGame", "clickScene": {"component": "menu", "type": "ClickScene"}, "button": {"object": "cont"},
     "detailText": {"component": "cont", "type": "Text"}},
    {"type": "LevelLockNotice", "levelSelection": {"component": "menu", "type": "LevelSelection"},
     "lockMarks": [{"object": "lock1"}, {"object": "lock2"}, {"object": "lock3"}], "messageBox": {"object": "box"},
     "messageText": {"component": "box", "type": "Text"}, "messageTime": 2}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "cont", "name": "Continue", "components": [{"type": "Text"}, {"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "ContinueGame"}, "op": "Continue"}]}]},
    {"id": "b1", "name": "Level1", "components": [{"type": "Image"}, {"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "ClickScene"}, "op": "LoadSceneOnClick", "arg": 1}]}],
     "children": [{"id": "lock1", "name": "Lock"}]},
    {"id": "b2", "name": "Level2", "components": [{"type": "Image"}, {"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "ClickScene"}, "op": "LoadSceneOnClick", "arg": 2}]}],
     "children": [{"id": "lock2", "name": "Lock"}]},
    {"id": "b3", "name": "Level3", "components": [{"type": "Image"}, {"type": "Button", "on_click": [
      {"target": {"component": "menu", "type": "ClickScene"}, "op": "LoadSceneOnClick", "arg": 3}]}],
     "children": [{"id": "lock3", "name": "Lock"}]},
    {"id": "box", "name": "LockMessage", "components": [{"type": "Text"}]}]}]})";

// A level: a player, a spawn point, the pause menu (its screen, panel, question and settings).
inline std::string level_with_pause() {
  // The question box and the settings start inactive while the panel is active, so the pause
  // screen opens on its panel. Going back from the settings turns the panel on again through
  // onBack. The master volume row shows its value in a Text on its own object.
  return R"({"format": 1, "objects": [
  {"id": "player", "name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1, 0]},
  {"id": "spawn", "name": "FPS Player", "position": [5, 0, 2]},
  {"id": "canvas", "name": "PauseCanvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "pause", "name": "Pause", "components": [{"type": "PauseMenu", "screen": {"object": "screen"},
      "panel": {"object": "panel"}, "confirmBox": {"object": "confirm"},
      "confirmText": {"component": "question", "type": "Text"}, "confirmButtonText": {"component": "yes", "type": "Text"},
      "settings": {"component": "settings", "type": "SettingsMenu"}}], "children": [
      {"id": "screen", "name": "Screen", "children": [
        {"id": "panel", "name": "Panel"},
        {"id": "confirm", "name": "Confirm", "active": false, "children": [
          {"id": "question", "name": "Question", "components": [{"type": "Text"}]},
          {"id": "yes", "name": "Yes", "components": [{"type": "Text"}]}]},
        {"id": "settings", "name": "Settings", "active": false, "components": [{"type": "SettingsMenu",
          "onBack": [{"target": {"object": "panel"}, "op": "SetActive", "arg": true}]}], "children": [
          {"id": "row_master", "name": "Master", "components": [{"type": "SettingRow", "key": "masterVolume",
            "valueText": {"component": "row_master", "type": "Text"}}, {"type": "Text"}]}]}]}]}]}]})";
}

// The three levels have the same content and differ only in name, so a test has to tell them apart
// by the scene's name or number.
inline Scenes menu_parts_scenes() {
  return {{"Menu", kMainMenuParts}, {"Level1", level_with_pause()}, {"Level2", level_with_pause()},
          {"Level3", level_with_pause()}};
}

// The order of the names matters: Menu comes first as number 0, which makes Level1 to Level3 the
// numbers 1 to 3 that the menu's buttons pass. The names must match the keys in menu_parts_scenes.
inline GameScene menu_parts_game() { return GameScene({"Menu", "Level1", "Level2", "Level3"}, menu_parts_scenes()); }

}  // namespace game::testing
