/*
 * Turns menu presses and a timer into scene loads, and passes quit and store requests to the
 * application service. ClickScene and ClickSceneAD both end in load_level, the second after an
 * advertisement and a short wait; LoadSceneWithTime goes straight to the scene manager. Services
 * are looked up at the moment of use, and a missing one leads to a logged error or a fallback.
 */
#include "game/levels/scene_buttons.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/ad_manager.h"
#include "game/audio/soundtrack_list.h"
#include "platform/save/save_games.h"

namespace game {
namespace {

// What both level buttons do when the load starts: the loading screen, the scene's event
// list, then the saved game of the level's slot or the level afresh.
void load_level(engine::Component& button, const engine::Ref<engine::SceneObject>& loading,
                const engine::EventList& on_click, int32_t scene_no) {
  // The loading screen and the scene's events come before the load is asked for, so both have
  // taken effect by then.
  if (loading) loading->set_active(true);
  on_click.invoke();
  engine::World& world = button.world();
  auto* saves = world.find_service<platform::SaveGameSystem>();
  // The level's build index is also its save slot: level 3 looks in slot 3. Without a save system,
  // or with an empty slot, the scene manager starts the level afresh.
  if (saves && saves->has_saved_game(scene_no)) {
    saves->load_saved_game(scene_no);
  } else if (auto* scenes = world.find_service<engine::SceneManager>()) {
    scenes->load(scene_no);  // an index outside the build list is logged there
  } else {
    engine::log_errorf("{} on '{}': no scene manager; scene {} is not loaded", button.type_name(),
                       button.object().name(), scene_no);
  }
  // The menu music ends with the menu; the loaded scene's own list, if any, takes the slot.
  if (SoundtrackListInstance* music = SoundtrackListInstance::Saver.get()) music->DestroyThisObject();
}

// Logs a missing service under the calling button's own type and name, then returns null; the
// callers do nothing more in that case.
engine::Application* application(engine::Component& c) {
  auto* app = c.world().find_service<engine::Application>();
  if (!app) engine::log_errorf("{} on '{}': no application service", c.type_name(), c.object().name());
  return app;
}

}  // namespace

void ClickScene::describe(engine::TypeInfo<ClickScene>& t) {
  t.field("Loading", &ClickScene::Loading).field("OnClickScene", &ClickScene::OnClickScene);
  t.op("LoadSceneOnClick", &ClickScene::LoadSceneOnClick);
}

void ClickScene::LoadSceneOnClick(int32_t sceneNo) { load_level(*this, Loading, OnClickScene, sceneNo); }

void ClickSceneAD::describe(engine::TypeInfo<ClickSceneAD>& t) {
  t.field("Loading", &ClickSceneAD::Loading)
      .field("OnClickScene", &ClickSceneAD::OnClickScene)
      .field("SceneToLoad", &ClickSceneAD::SceneToLoad);
  t.op("LoadSceneOnClick", &ClickSceneAD::LoadSceneOnClick);
}

void ClickSceneAD::LoadSceneOnClick(int32_t sceneNo) {
  // Without an ad manager the press goes on to the load all the same.
  if (AdManager* ads = AdManager::AdManagerComponent.get()) ads->ShowInterstitial();
  // Stored before the routine starts, because LoadScene reads it only after its wait: pressing 2
  // and then 5 within 0.3 s loads 5.
  SceneToLoad = sceneNo;
  start_routine(LoadScene(), "LoadScene");
}

engine::Routine ClickSceneAD::LoadScene() {
  co_await engine::wait_seconds(0.3f);
  load_level(*this, Loading, OnClickScene, SceneToLoad);
}

void LoadSceneWithTime::describe(engine::TypeInfo<LoadSceneWithTime>& t) {
  t.field("waitTime", &LoadSceneWithTime::waitTime).field("sceneNo", &LoadSceneWithTime::sceneNo);
}

void LoadSceneWithTime::on_start() { start_routine(WaitForSec(), "WaitForSec"); }

engine::Routine LoadSceneWithTime::WaitForSec() {
  co_await engine::wait_seconds(float(waitTime));
  // Looked up after the wait, when the load is due, rather than held across it.
  if (auto* scenes = world().find_service<engine::SceneManager>()) {
    scenes->load(sceneNo);
  } else {
    engine::log_errorf("LoadSceneWithTime on '{}': no scene manager; scene {} is not loaded", object().name(),
                       sceneNo);
  }
}

void ButtonQuit::describe(engine::TypeInfo<ButtonQuit>& t) { t.op("Quit", &ButtonQuit::Quit); }

void ButtonQuit::Quit() {
  if (auto* app = application(*this)) app->quit();
}

void RateGame::describe(engine::TypeInfo<RateGame>& t) { t.op("PressedRateButton", &RateGame::PressedRateButton); }

void RateGame::PressedRateButton() {
  // The identifier comes from the running application, so the page opened follows the build's own
  // id.
  if (auto* app = application(*this)) app->open_link("market://details?id=" + app->identifier());
}

void MoreGames::describe(engine::TypeInfo<MoreGames>& t) { t.op("Moregames", &MoreGames::Moregames); }

void MoreGames::Moregames() {
  if (auto* app = application(*this)) app->open_link("market://search?q=pub:Vorq+Games");
}

}  // namespace game
