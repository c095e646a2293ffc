#pragma once
// The one way the game reaches the advertising network and its consent service. The first
// manager created claims the class-wide slot and survives every scene load; a copy brought in
// by a later scene removes its own object. On its first frame the surviving manager
// initialises the network and runs the consent flow; it loads and shows banner, interstitial
// and rewarded adverts, and counts deaths towards an interstitial. Every network answer comes
// through the main loop, and only while this component lives.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/instance_slot.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"

namespace platform {
class AdNetwork;
class BannerView;
class ConsentForm;
class InterstitialAd;
class RewardedAd;
struct AdError;
struct Reward;
}  // namespace platform

namespace game {

class AdManager : public engine::Component {
  GAME_COMPONENT(AdManager)

 public:
  static void describe(engine::TypeInfo<AdManager>& t);

  // The surviving manager; empty until the first one is created, and again once it is gone.
  static engine::InstanceSlot<AdManager> AdManagerComponent;

  std::shared_ptr<platform::BannerView> bannerView;       // made by RequestBanner
  std::shared_ptr<platform::InterstitialAd> interstitial;  // the last one that loaded
  std::string bannerID = "sim/banner";
  std::string interstitialID = "sim/interstitial";
  int32_t Counter = 0;        // deaths counted towards the next interstitial; wraps, never traps
  int32_t TargetCounter = 3;  // counted deaths that show an interstitial
  engine::Ref<engine::Text> TextObject;  // shows Counter; optional
  bool CounterToZero = false;  // set true before the first frame: a fired counter restarts at 0
  bool EnableCounter = false;  // death counting on (the level's PlayerRevive decides)
  bool AdWait = false;         // an interstitial was requested and not shown yet
  bool RewardAdWait = false;   // a rewarded advert was requested and not shown yet
  std::string RewardID = "sim/rewarded";
  std::shared_ptr<platform::RewardedAd> _rewardedAd;   // the last one that loaded
  std::shared_ptr<platform::ConsentForm> _consentForm;  // the last consent form loaded

  void ShowInterstitial();
  void RequestInterstitial();
  void LoadRewardedAd();
  void ShowRewardedAd();
  void IncreaseCounter();
  void DecreaseCounter();
  void RequestBanner();
  void DestroyBanner();
  void ChangeAdWait() { AdWait = false; }
  void ChangeRewardAdWait() { RewardAdWait = false; }

  // Waits a second, then shows the interstitial (the death counter's advert).
  engine::Routine ShowInterID();

 protected:
  void on_create() override;
  void on_start() override;
  void on_frame() override;

 private:
  platform::AdNetwork* network();
  uint64_t scene_generation() const;
  void consent_info_updated(const std::optional<platform::AdError>& error);
  void load_consent_form();
  void consent_form_loaded(std::shared_ptr<platform::ConsentForm> form, const std::optional<platform::AdError>& error);
  void consent_form_dismissed(const std::optional<platform::AdError>& error);
  void user_rewarded(const platform::Reward& reward, uint64_t shown_in_generation, int advert);
  void show_counter() const;

  bool warned_no_network_ = false;
  int last_rewarded_advert_ = 0;  // the network's advert number; numbers start at 1
};

}  // namespace game
