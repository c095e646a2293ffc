#pragma once
// A level's exit. Using the portal unlocks the next level ("levelAt", which only grows), shows
// the interstitial advert and, 0.3 s of game time later, loads the destination scene through
// the save-game system with the player at the named spawn point. A portal is used once: later
// uses are ignored until the scene is replaced. The first portal created in a scene takes the
// class-wide slot, which OnLoadScenePortal fires from elsewhere in the level.
#include <cstdint>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/instance_slot.h"
#include "engine/core/type_registry.h"

namespace game {

class ScenePortalMoveToNextLevel : public engine::Component {
  GAME_COMPONENT(ScenePortalMoveToNextLevel)

 public:
  static void describe(engine::TypeInfo<ScenePortalMoveToNextLevel>& t);

  // The portal of the current scene.
  static engine::InstanceSlot<ScenePortalMoveToNextLevel> SPMTNL;

  std::string m_requiredTag = "Player";  // what a body must be tagged to use the portal
  std::string m_destinationSceneName;    // set in the scene
  std::string m_spawnpointNameInDestinationScene = "FPS Player";  // empty: no spawn point
  engine::EventList m_onUsePortal;       // invoked once, when the portal is used
  bool m_isLoadingScene = false;         // used: further uses are ignored
  int32_t nextSceneLoad = 0;             // build index after the current one, set at start

  const std::string& requiredTag() const { return m_requiredTag; }
  void set_requiredTag(std::string tag) { m_requiredTag = std::move(tag); }
  const std::string& destinationSceneName() const { return m_destinationSceneName; }
  void set_destinationSceneName(std::string name) { m_destinationSceneName = std::move(name); }
  const std::string& spawnpointNameInDestinationScene() const { return m_spawnpointNameInDestinationScene; }
  void set_spawnpointNameInDestinationScene(std::string name) { m_spawnpointNameInDestinationScene = std::move(name); }
  bool isLoadingScene() const { return m_isLoadingScene; }
  void set_isLoadingScene(bool loading) { m_isLoadingScene = loading; }
  const engine::EventList& onUsePortal() const { return m_onUsePortal; }

  // Uses the portal (once). Kinds of portal may do it their own way.
  virtual void UsePortal();
  // Unlocks the next level and shows the interstitial, loading nothing.
  void MoveToNextLevel();
  engine::Routine LoadNextLevel();

 protected:
  // Loads the destination through the save-game system: "Name" or "Name@Spawn".
  void LoadScene();
  // The text LoadScene hands to the save-game system.
  std::string load_text() const;

  void on_create() override;
  void on_start() override;
  void on_trigger_enter(engine::Collider& other) override;
};

// A touch or pick-up point that fires the scene's exit portal from elsewhere in the level.
class OnLoadScenePortal : public engine::Component {
  GAME_COMPONENT(OnLoadScenePortal)

 public:
  static void describe(engine::TypeInfo<OnLoadScenePortal>& t);

  engine::Ref<engine::SceneObject> ImageToDisable;  // deactivated when the point fires; optional
  engine::Ref<engine::AudioSource> SoundToPlay;     // played when the point fires; optional

  void PickUpItem();

 protected:
  void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
