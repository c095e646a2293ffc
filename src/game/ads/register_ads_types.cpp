/*
 * Adds the advert manager, the reward giver and the scene components around them to the engine's
 * type registry, once per process however often it is called.
 */
#include "game/ads/register_ads_types.h"

#include "engine/core/type_registry.h"
#include "game/ads/ad_manager.h"
#include "game/ads/reward_buttons.h"
#include "game/ads/show_give_reward_ad.h"

namespace game {

void register_ads_types() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = engine::TypeRegistry::instance();
  r.add<AdManager>();
  r.add<ShowGiveRewardAD>();
  r.add<ShowRewardID>();
  r.add<interID>();
  r.add<ButtonShowRewardRevive>();
  r.add<ButtonCancelRewardRevive>();
}

}  // namespace game
