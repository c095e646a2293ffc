/*
 * Ends a level: a touch by an object with the required tag, or an item picked up through
 * OnLoadScenePortal, leads to UsePortal. That unlocks the next level, asks for an advertisement
 * and loads the destination 0.3 s later. The unlock uses nextSceneLoad, worked out from the build
 * index in on_start, while the load uses the destination's name, so the two are set independently.
 * The slot SPMTNL is how the item finds the portal.
 */
#include "game/levels/scene_portal.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/preferences.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/ad_manager.h"
#include "game/common/preference_keys.h"
#include "platform/save/save_games.h"

namespace game {

engine::InstanceSlot<ScenePortalMoveToNextLevel> ScenePortalMoveToNextLevel::SPMTNL;

void ScenePortalMoveToNextLevel::describe(engine::TypeInfo<ScenePortalMoveToNextLevel>& t) {
  t.field("m_requiredTag", &ScenePortalMoveToNextLevel::m_requiredTag)
      .field("m_destinationSceneName", &ScenePortalMoveToNextLevel::m_destinationSceneName)
      .field("m_spawnpointNameInDestinationScene", &ScenePortalMoveToNextLevel::m_spawnpointNameInDestinationScene)
      .field("m_onUsePortal", &ScenePortalMoveToNextLevel::m_onUsePortal)
      .field("m_isLoadingScene", &ScenePortalMoveToNextLevel::m_isLoadingScene)
      .field("nextSceneLoad", &ScenePortalMoveToNextLevel::nextSceneLoad);
  t.op("UsePortal", &ScenePortalMoveToNextLevel::UsePortal)
      .op("MoveToNextLevel", &ScenePortalMoveToNextLevel::MoveToNextLevel)
      .op("LoadNextLevel", &ScenePortalMoveToNextLevel::LoadNextLevel);
}

// The first portal created takes the slot and later ones leave it alone, so an item uses that
// first portal.
void ScenePortalMoveToNextLevel::on_create() { SPMTNL.claim_if_empty(this); }

void ScenePortalMoveToNextLevel::on_start() {
  const auto* scenes = world().find_service<engine::SceneManager>();
  const int32_t index = scenes ? scenes->active_build_index() : -1;
  // Build index 4 gives 5. Without a scene manager the result is 0, which can unlock nothing,
  // since MoveToNextLevel needs a number above the stored one.
  nextSceneLoad = index + 1;
  if (auto* prefs = world().find_service<engine::Preferences>()) {
    // Written as soon as the level starts, whether or not it is finished; the unlock waits for
    // MoveToNextLevel.
    prefs->set_int(kSceneToLoadKey, nextSceneLoad);
  } else {
    engine::log_errorf("ScenePortalMoveToNextLevel on '{}': no preferences store; \"{}\" is not written",
                       object().name(), kSceneToLoadKey);
  }
}

void ScenePortalMoveToNextLevel::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() == m_requiredTag) UsePortal();
}

void ScenePortalMoveToNextLevel::UsePortal() {
  if (m_isLoadingScene) return;
  // Set before the events are invoked, so a listener that calls UsePortal again returns at once.
  // Nothing here clears it, so a portal is used once.
  m_isLoadingScene = true;
  m_onUsePortal.invoke();
  MoveToNextLevel();
  start_routine(LoadNextLevel(), "LoadNextLevel");
}

// Finishing build index 3 gives nextSceneLoad 4: a stored "levelAt" of 3 becomes 4, while a stored
// 7 stays 7.
void ScenePortalMoveToNextLevel::MoveToNextLevel() {
  if (auto* prefs = world().find_service<engine::Preferences>()) {
    // Replaying an earlier level never takes the unlock back.
    if (nextSceneLoad > prefs->get_int(kLevelAtKey, 0)) prefs->set_int(kLevelAtKey, nextSceneLoad);
  } else {
    engine::log_errorf("ScenePortalMoveToNextLevel on '{}': no preferences store; level {} is not unlocked",
                       object().name(), nextSceneLoad);
  }
  if (AdManager* ads = AdManager::AdManagerComponent.get()) ads->ShowInterstitial();
}

engine::Routine ScenePortalMoveToNextLevel::LoadNextLevel() {
  co_await engine::wait_seconds(0.3f);
  LoadScene();
}

// "Cave" with spawn point "Door" becomes "Cave@Door"; without a spawn point the name stands alone,
// with no "@".
std::string ScenePortalMoveToNextLevel::load_text() const {
  if (m_spawnpointNameInDestinationScene.empty()) return m_destinationSceneName;
  return m_destinationSceneName + "@" + m_spawnpointNameInDestinationScene;
}

// The save-game system does the load because the text may carry a spawn point; there is no
// fallback to the scene manager.
void ScenePortalMoveToNextLevel::LoadScene() {
  auto* saves = world().find_service<platform::SaveGameSystem>();
  if (!saves) {
    engine::log_errorf("ScenePortalMoveToNextLevel on '{}': no save-game system; '{}' is not loaded",
                       object().name(), load_text());
    return;
  }
  saves->load_scene(load_text());  // an unknown scene is logged there and changes nothing
}

void OnLoadScenePortal::describe(engine::TypeInfo<OnLoadScenePortal>& t) {
  t.field("ImageToDisable", &OnLoadScenePortal::ImageToDisable).field("SoundToPlay", &OnLoadScenePortal::SoundToPlay);
  t.op("PickUpItem", &OnLoadScenePortal::PickUpItem);
}

// The tag is fixed here, unlike the portal's own m_requiredTag.
void OnLoadScenePortal::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() == "Player") PickUpItem();
}

// The image and the sound do not depend on the portal: they react even when the slot is empty or
// the portal is already loading.
void OnLoadScenePortal::PickUpItem() {
  if (ScenePortalMoveToNextLevel* portal = ScenePortalMoveToNextLevel::SPMTNL.get()) portal->UsePortal();
  if (ImageToDisable) ImageToDisable->set_active(false);
  if (SoundToPlay) SoundToPlay->play();
}

}  // namespace game
