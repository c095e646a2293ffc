#pragma once
// The menu's buttons. ClickScene loads a level by build index, continuing the saved game of
// the level's slot where there is one, and ends the menu's music list; ClickSceneAD shows the interstitial first and loads
// 0.3 s of game time later; LoadSceneWithTime moves on to another scene by itself after a
// set time; ButtonQuit, RateGame and MoreGames quit and open the store.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"

namespace game {

class ClickScene : public engine::Component {
  GAME_COMPONENT(ClickScene)

 public:
  static void describe(engine::TypeInfo<ClickScene>& t);

  engine::Ref<engine::SceneObject> Loading;  // loading screen, shown when a load starts; optional
  engine::EventList OnClickScene;            // invoked when a load starts, before it is asked for

  void LoadSceneOnClick(int32_t sceneNo);
};

class ClickSceneAD : public engine::Component {
  GAME_COMPONENT(ClickSceneAD)

 public:
  static void describe(engine::TypeInfo<ClickSceneAD>& t);

  engine::Ref<engine::SceneObject> Loading;
  engine::EventList OnClickScene;
  int32_t SceneToLoad = 0;  // the build index of the last press

  void LoadSceneOnClick(int32_t sceneNo);
  // Waits 0.3 s, then loads SceneToLoad as ClickScene does (read then: the last press wins).
  engine::Routine LoadScene();
};

class LoadSceneWithTime : public engine::Component {
  GAME_COMPONENT(LoadSceneWithTime)

 public:
  static void describe(engine::TypeInfo<LoadSceneWithTime>& t);

  int32_t waitTime = 0;  // seconds of game time before the load
  int32_t sceneNo = 0;   // build index; loaded afresh, never from a saved game

  engine::Routine WaitForSec();

 protected:
  void on_start() override;
};

class ButtonQuit : public engine::Component {
  GAME_COMPONENT(ButtonQuit)

 public:
  static void describe(engine::TypeInfo<ButtonQuit>& t);
  void Quit();
};

class RateGame : public engine::Component {
  GAME_COMPONENT(RateGame)

 public:
  static void describe(engine::TypeInfo<RateGame>& t);
  // The game's own page in the store app.
  void PressedRateButton();
};

class MoreGames : public engine::Component {
  GAME_COMPONENT(MoreGames)

 public:
  static void describe(engine::TypeInfo<MoreGames>& t);
  // The store app's search for the publisher's games.
  void Moregames();
};

}  // namespace game
