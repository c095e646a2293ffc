/*
 * Runs the scene side of rewarded adverts, from the request to what the player gets. ShowReward
 * only passes the request to the advert manager; the outcome comes back later through GiveReward,
 * which reads RewardNumber at that moment. The number is not reset afterwards, so the next reward
 * gives the same thing unless another is chosen. Declining needs no advert and goes straight to a
 * saved game or a scene load.
 */
#include "game/ads/show_give_reward_ad.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/ad_manager.h"
#include "game/common/network.h"
#include "game/common/read_only_field.h"
#include "game/player/player_revive.h"
#include "platform/save/save_games.h"

namespace game {

engine::InstanceSlot<ShowGiveRewardAD> ShowGiveRewardAD::ShowGiveRewardADComponent;

// Without an advert manager the request is dropped silently.
void show_rewarded_advert() {
  if (AdManager* ads = AdManager::AdManagerComponent.get()) ads->ShowRewardedAd();
}

void ShowGiveRewardAD::describe(engine::TypeInfo<ShowGiveRewardAD>& t) {
  read_only_field(
      t, "ShowGiveRewardADComponent",
      [](const ShowGiveRewardAD&) { return engine::Ref<ShowGiveRewardAD>(ShowGiveRewardADComponent.get()); },
      "the class-wide slot of the scene's reward giver, claimed on creation");
  t.field("OnGiveReward", &ShowGiveRewardAD::OnGiveReward).field("RewardNumber", &ShowGiveRewardAD::RewardNumber);
  t.op("ShowReward", &ShowGiveRewardAD::ShowReward)
      .op("GiveReward", &ShowGiveRewardAD::GiveReward)
      .op("CancelReward", &ShowGiveRewardAD::CancelReward)
      .op("RewardValue", &ShowGiveRewardAD::RewardValue);
}

// A second giver in the same scene leaves the slot alone, so rewards go to the first.
void ShowGiveRewardAD::on_create() { ShowGiveRewardADComponent.claim_if_empty(this); }

void ShowGiveRewardAD::ShowReward() { show_rewarded_advert(); }

void ShowGiveRewardAD::GiveReward() {
  if (RewardNumber == 1) {
    if (PlayerRevive* revive = PlayerRevive::PlayerReviveComponent.get()) {
      revive->Revive();
    } else if (!warned_no_revive_) {
      engine::log_warningf("ShowGiveRewardAD on '{}': a revive was earned but this scene has no PlayerRevive",
                           object().name());
      warned_no_revive_ = true;
    }
  }
  // Reward 1 has no network check; reward 2 is dropped without network.
  if (RewardNumber == 2 && network_reachable(world())) OnGiveReward.invoke();
  AdManager* ads = AdManager::AdManagerComponent.get();
  // The flag marks a request as under way. It is tested first and set after the call, so a further
  // reward does not ask for another advert while it is still set.
  if (ads && !ads->RewardAdWait) {
    ads->LoadRewardedAd();
    ads->RewardAdWait = true;
  }
}

int32_t ShowGiveRewardAD::GetSceneNumber() const {
  const auto* scenes = world().find_service<engine::SceneManager>();
  return scenes ? scenes->active_build_index() : -1;
}

void ShowGiveRewardAD::CancelReward() {
  // The scene's build index doubles as the save slot: in scene 3, saved game 3 is loaded if it
  // exists. With no save service or no such save, the scene is loaded again by name.
  const int32_t n = GetSceneNumber();
  auto* saves = world().find_service<platform::SaveGameSystem>();
  if (saves && saves->has_saved_game(n)) {
    saves->load_saved_game(n);
    return;
  }
  auto* scenes = world().find_service<engine::SceneManager>();
  if (!scenes) {
    engine::log_errorf("ShowGiveRewardAD on '{}': no scene manager; the level is not restarted", object().name());
    return;
  }
  scenes->load(scenes->active_scene_name());
}

void ShowRewardID::describe(engine::TypeInfo<ShowRewardID>& t) { t.op("ShowReward", &ShowRewardID::ShowReward); }

void ShowRewardID::ShowReward() { show_rewarded_advert(); }

// Uses AdWait as GiveReward uses RewardAdWait, so an interstitial already awaited is not requested
// twice.
void interID::on_start() {
  AdManager* ads = AdManager::AdManagerComponent.get();
  if (ads && !ads->AdWait) {
    ads->RequestInterstitial();
    ads->AdWait = true;
  }
}

}  // namespace game
