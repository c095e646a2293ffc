#pragma once
// What connects a scene to the advert manager's rewarded and interstitial adverts.
//
// ShowGiveRewardAD is the scene's reward giver: the first one of each scene claims the slot
// the manager's reward handler calls. RewardNumber picks what the next granted reward gives:
// 1 a revive, 2 the event list OnGiveReward, anything else nothing. After any reward it has
// the next rewarded advert loaded. ShowRewardID is a plain "show a rewarded advert" for scene
// buttons; interID asks for an interstitial when its scene starts.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/instance_slot.h"
#include "engine/core/type_registry.h"

namespace game {

class ShowGiveRewardAD : public engine::Component {
  GAME_COMPONENT(ShowGiveRewardAD)

 public:
  static void describe(engine::TypeInfo<ShowGiveRewardAD>& t);

  // The scene's reward giver.
  static engine::InstanceSlot<ShowGiveRewardAD> ShowGiveRewardADComponent;

  engine::EventList OnGiveReward;  // reward number 2
  int32_t RewardNumber = 1;        // 1 revive, 2 OnGiveReward, other values nothing

  // Asks the advert manager to show its rewarded advert.
  void ShowReward();
  // The advert manager's reward handler calls this on the giver in the slot.
  void GiveReward();
  // Restarts the level: its saved game when its slot holds one, else the scene afresh.
  void CancelReward();
  void RewardValue(int32_t NewRewardNumber) { RewardNumber = NewRewardNumber; }
  // The build index of the active scene (-1 outside the build list).
  int32_t GetSceneNumber() const;

 protected:
  void on_create() override;

 private:
  bool warned_no_revive_ = false;
};

class ShowRewardID : public engine::Component {
  GAME_COMPONENT(ShowRewardID)

 public:
  static void describe(engine::TypeInfo<ShowRewardID>& t);
  // Shows the rewarded advert without choosing the reward.
  void ShowReward();
};

class interID : public engine::Component {
  GAME_COMPONENT(interID)

 public:
  static void describe(engine::TypeInfo<interID>&) {}

 protected:
  void on_start() override;
};

// The advert manager's rewarded advert, for both ShowReward operations.
void show_rewarded_advert();

}  // namespace game
