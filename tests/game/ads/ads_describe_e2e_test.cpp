// `game describe` on the advert manager and the advert triggers: every field of their data,
// in declared order, with its default, and their operations.
#include "game/describe_output.h"

namespace game {
namespace {

TEST(AdsDescribe, EveryTypeListsItsFieldsWithTheirDefaults) {
  const std::vector<testing::DescribedType> table = {
      {"AdManager",
       {{"AdManagerComponent", "none"}, {"bannerView", "\"none\""}, {"interstitial", "\"none\""},
        {"bannerID", "\"sim/banner\""},
        {"interstitialID", "\"sim/interstitial\""}, {"Counter", "0"}, {"TargetCounter", "3"},
        {"TextObject", "none"}, {"CounterToZero", "false"}, {"EnableCounter", "false"}, {"AdWait", "false"},
        {"RewardAdWait", "false"}, {"RewardID", "\"sim/rewarded\""},
        {"_rewardedAd", "\"none\""}, {"_consentForm", "\"none\""}},
       {"ShowInterstitial", "RequestInterstitial", "LoadRewardedAd", "ShowRewardedAd", "IncreaseCounter",
        "DecreaseCounter", "RequestBanner", "DestroyBanner", "ChangeAdWait", "ChangeRewardAdWait"}},
      {"ShowGiveRewardAD",
       {{"ShowGiveRewardADComponent", "none"}, {"OnGiveReward", "[]"}, {"RewardNumber", "1"}},
       {"ShowReward", "GiveReward", "CancelReward", "RewardValue"}},
      {"ShowRewardID", {}, {"ShowReward"}},
      {"interID", {}, {}},
      {"ButtonShowRewardRevive", {{"Button", "none"}}, {}},
      {"ButtonCancelRewardRevive", {{"Button", "none"}}, {}},
  };
  for (const auto& e : table) testing::expect_described(e);
}

}  // namespace
}  // namespace game
