/*
 * Runs the advertising side of the game from one manager that outlives scene loads. on_create
 * settles which manager survives, and on_start then initialises the network and begins a chain of
 * consent callbacks, each starting the next step. Adverts are loaded into shared fields first and
 * shown later from them, so a show call finds nothing ready until a load has succeeded. The death
 * counter is checked every frame and starts a delayed interstitial, while rewards pass checks for
 * repeats and for a changed scene before they reach the reward giver.
 */
#include "game/ads/ad_manager.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/show_give_reward_ad.h"
#include "game/common/read_only_field.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/adverts.h"
#include "platform/ads/consent.h"

namespace game {

engine::InstanceSlot<AdManager> AdManager::AdManagerComponent;

namespace {

// How the network's handles read in `game describe` and in logs.
template <typename Ad>
std::string advert_text(const std::shared_ptr<Ad>& ad) {
  if (!ad) return "none";
  return fmt::format("advert {}{}", ad->id(), ad->destroyed() ? " (destroyed)" : "");
}

std::string banner_text(const std::shared_ptr<platform::BannerView>& banner) {
  if (!banner) return "none";
  return fmt::format("banner {}{}", banner->id(), banner->destroyed() ? " (destroyed)" : "");
}

std::string form_text(const std::shared_ptr<platform::ConsentForm>& form) {
  return form ? fmt::format("consent form {}", form->id()) : "none";
}

std::string error_text(const std::optional<platform::AdError>& error) { return error ? error->message : ""; }

// The network's answer to an advert load, for either kind: the advert goes into the manager's
// field, a failure is logged. The two kinds' lines differ only in how they name the advert
// (`failed_name` and `loaded_name` are the texts the game logs).
template <typename Ad>
auto keep_loaded_advert(engine::Ref<AdManager> self, std::shared_ptr<Ad> AdManager::*field,
                        std::string_view failed_name, std::string_view loaded_name) {
  // The two names are captured as string_views, so they must point to text that outlives the load;
  // the callers here pass string literals. The manager is held as a Ref and looked up when the
  // answer arrives, because it may be gone by then.
  return [self, field, failed_name, loaded_name](std::shared_ptr<Ad> ad, std::optional<platform::AdError> error) {
    AdManager* m = self.get();
    if (!m) return;
    // A failed load leaves the field as it was: the interstitial field may still hold its
    // destroyed advert, the rewarded one was already emptied by LoadRewardedAd.
    if (!ad || error) {
      engine::log_error(fmt::format("{} failed to load an ad with error : {}", failed_name, error_text(error)));
      return;
    }
    engine::log_info(fmt::format("{} loaded with response : {}", loaded_name, ad->response_info().text()));
    m->*field = std::move(ad);
  };
}

}  // namespace

// Handles to network objects are published as read-only text, since they have no editable value;
// ids, counters and flags are bound directly to their members.
void AdManager::describe(engine::TypeInfo<AdManager>& t) {
  read_only_field(
      t, "AdManagerComponent", [](const AdManager&) { return engine::Ref<AdManager>(AdManagerComponent.get()); },
      "the class-wide slot of the surviving manager, claimed on creation");
  read_only_field(
      t, "bannerView", [](const AdManager& m) { return banner_text(m.bannerView); },
      "the banner the manager made; RequestBanner makes it");
  read_only_field(
      t, "interstitial", [](const AdManager& m) { return advert_text(m.interstitial); },
      "the interstitial advert the network loaded");
  t.field("bannerID", &AdManager::bannerID)
      .field("interstitialID", &AdManager::interstitialID)
      .field("Counter", &AdManager::Counter)
      .field("TargetCounter", &AdManager::TargetCounter)
      .field("TextObject", &AdManager::TextObject)
      .field("CounterToZero", &AdManager::CounterToZero)
      .field("EnableCounter", &AdManager::EnableCounter)
      .field("AdWait", &AdManager::AdWait)
      .field("RewardAdWait", &AdManager::RewardAdWait)
      .field("RewardID", &AdManager::RewardID);
  read_only_field(
      t, "_rewardedAd", [](const AdManager& m) { return advert_text(m._rewardedAd); },
      "the rewarded advert the network loaded");
  read_only_field(
      t, "_consentForm", [](const AdManager& m) { return form_text(m._consentForm); },
      "the consent form the network loaded");
  t.op("ShowInterstitial", &AdManager::ShowInterstitial)
      .op("RequestInterstitial", &AdManager::RequestInterstitial)
      .op("LoadRewardedAd", &AdManager::LoadRewardedAd)
      .op("ShowRewardedAd", &AdManager::ShowRewardedAd)
      .op("IncreaseCounter", &AdManager::IncreaseCounter)
      .op("DecreaseCounter", &AdManager::DecreaseCounter)
      .op("RequestBanner", &AdManager::RequestBanner)
      .op("DestroyBanner", &AdManager::DestroyBanner)
      .op("ChangeAdWait", &AdManager::ChangeAdWait)
      .op("ChangeRewardAdWait", &AdManager::ChangeRewardAdWait);
}

// The slot decides who stays. A manager that finds another one in it destroys its own object and
// returns before claiming the slot or marking itself to survive loads.
void AdManager::on_create() {
  if (AdManagerComponent.get() && !AdManagerComponent.held_by(this)) {
    // A later scene's copy: the manager of the first scene carries on.
    world().destroy(object());
    return;
  }
  AdManagerComponent.claim_if_empty(this);
  world().set_survives_loads(object());  // moves it to the scene root first
}

void AdManager::on_start() {
  // Only the surviving manager talks to the network, once per run.
  if (!AdManagerComponent.held_by(this)) return;
  platform::AdNetwork* net = network();
  if (net) {
    net->set_pause_app_in_background(true);
    net->initialize(*this, [](const platform::InitializationStatus&) {});
  }
  // Set before the network check, so the death counter restarts after firing even in a world
  // without a network, whatever value the scene gave.
  CounterToZero = true;
  if (!net) return;
  platform::ConsentRequestParameters params;
  params.tag_for_under_age_of_consent = false;
  engine::Ref<AdManager> self(this);
  // First link of the consent chain: update, load the form, show it if required, and load again
  // once it is dismissed. An error at any link is logged and ends the chain.
  net->consent().update(params, *this, [self](std::optional<platform::AdError> error) {
    if (AdManager* m = self.get()) m->consent_info_updated(error);
  });
}

void AdManager::consent_info_updated(const std::optional<platform::AdError>& error) {
  if (error) {
    engine::log_error(error->message);
    return;
  }
  platform::AdNetwork* net = network();
  // Asking for a form when none is available is avoided, so the chain ends quietly here in that
  // case.
  if (net && net->consent().consent_form_available()) load_consent_form();
}

void AdManager::load_consent_form() {
  platform::AdNetwork* net = network();
  if (!net) return;
  engine::Ref<AdManager> self(this);
  net->consent().load_consent_form(
      *this, [self](std::shared_ptr<platform::ConsentForm> form, std::optional<platform::AdError> error) {
        if (AdManager* m = self.get()) m->consent_form_loaded(std::move(form), error);
      });
}

void AdManager::consent_form_loaded(std::shared_ptr<platform::ConsentForm> form,
                                    const std::optional<platform::AdError>& error) {
  if (error || !form) {
    // The form can be missing without an error being given, hence the fallback text.
    engine::log_error(error ? error->message : "The consent form did not load");
    return;
  }
  _consentForm = std::move(form);
  platform::AdNetwork* net = network();
  // This is where the loop of loading and showing ends: once the status is no longer Required, the
  // freshly loaded form is kept in the field but not shown.
  if (!net || net->consent().consent_status() != platform::ConsentStatus::Required) return;
  engine::Ref<AdManager> self(this);
  _consentForm->show(*this, [self](std::optional<platform::AdError> dismiss_error) {
    if (AdManager* m = self.get()) m->consent_form_dismissed(dismiss_error);
  });
}

void AdManager::consent_form_dismissed(const std::optional<platform::AdError>& error) {
  if (error) {
    engine::log_error(error->message);
    return;
  }
  // Loading again shows the form again for as long as consent is still required.
  load_consent_form();
}

void AdManager::RequestBanner() {
  platform::AdNetwork* net = network();
  if (!net) return;
  // The old banner is destroyed before its handle is replaced, since afterwards this manager could
  // no longer reach it.
  if (bannerView) bannerView->destroy();
  bannerView = platform::BannerView::create(*net, bannerID, platform::AdSize::Banner, platform::AdPosition::Top);
  bannerView->load(platform::AdRequest{});
}

void AdManager::DestroyBanner() {
  if (bannerView) bannerView->destroy();  // the field keeps the (destroyed) view
}

void AdManager::RequestInterstitial() {
  platform::AdNetwork* net = network();
  if (!net) return;
  // The old advert stays in the field, destroyed, until a new one loads: it is not ready.
  if (interstitial) interstitial->destroy();
  platform::InterstitialAd::load(*net, interstitialID, platform::AdRequest{}, *this,
                                 keep_loaded_advert(engine::Ref<AdManager>(this), &AdManager::interstitial,
                                                    "interstitial ad", "Interstitial ad"));
}

void AdManager::ShowInterstitial() {
  if (interstitial && interstitial->can_show()) {
    engine::log_info("Showing interstitial ad.");
    interstitial->show();
  } else {
    engine::log_error("Interstitial ad is not ready yet.");
  }
  // Cleared whether or not the advert was shown, so a request that came too early does not stay
  // pending.
  AdWait = false;
}

void AdManager::LoadRewardedAd() {
  // Unlike the interstitial, the old advert is dropped from the field at once, and before the
  // network check, so ShowRewardedAd has nothing to show until a new load succeeds.
  if (_rewardedAd) {
    _rewardedAd->destroy();
    _rewardedAd.reset();
  }
  engine::log_info("Loading the rewarded ad.");
  platform::AdNetwork* net = network();
  if (!net) return;
  platform::RewardedAd::load(*net, RewardID, platform::AdRequest{}, *this,
                             keep_loaded_advert(engine::Ref<AdManager>(this), &AdManager::_rewardedAd,
                                                "Rewarded ad", "Rewarded ad"));
}

void AdManager::ShowRewardedAd() {
  if (_rewardedAd && _rewardedAd->can_show()) {
    // The reward belongs to the scene the advert was shown in.
    const uint64_t generation = scene_generation();
    // The id is copied now because `_rewardedAd` may already hold another advert when the reward
    // arrives.
    const int advert = _rewardedAd->id();
    engine::Ref<AdManager> self(this);
    _rewardedAd->show(*this, [self, generation, advert](const platform::Reward& reward) {
      if (AdManager* m = self.get()) m->user_rewarded(reward, generation, advert);
    });
  }
  // Also cleared when nothing was ready; no reward callback is registered then.
  RewardAdWait = false;
}

void AdManager::user_rewarded(const platform::Reward& reward, uint64_t shown_in_generation, int advert) {
  // An advert is shown once and pays once, however often a faulty network reports its reward.
  if (advert == last_rewarded_advert_) {
    engine::log_warningf("Ads: the reward of rewarded advert {} was delivered again; it is given only once", advert);
    return;
  }
  // Recorded before the scene check, so an immediate repeat of a reward refused for its scene is
  // stopped above too. The starting value 0 matches no advert, as numbers begin at 1.
  last_rewarded_advert_ = advert;
  engine::log_info(fmt::format("Rewarded ad rewarded the user. Type: {}, amount: {}.", reward.type, reward.amount));
  if (shown_in_generation != scene_generation()) {
    // The player who watched it has gone with that scene; this scene's revive or event list
    // must not fire for it. The next advert still loads, as after a reward given.
    engine::log_info("reward for an advert shown in an earlier scene; not given");
    // The flag keeps a second load from starting while one is already marked as requested.
    if (!RewardAdWait) {
      LoadRewardedAd();
      RewardAdWait = true;
    }
    return;
  }
  // The giver is looked up when the reward arrives, not when the advert was shown. If there is
  // none, the advert still counts as paid, because its id has been recorded.
  ShowGiveRewardAD* giver = ShowGiveRewardAD::ShowGiveRewardADComponent.get();
  if (!giver) {
    engine::log_info("no reward giver in this scene; the reward is not given");
    return;
  }
  giver->GiveReward();
}

void AdManager::IncreaseCounter() {
  if (!EnableCounter) return;
  Counter = engine::wrapping_add(Counter, 1);  // a counter the scene set at the limit wraps
  show_counter();
}

// There is no floor at 0: a decrease from 0 gives -1, and with a target of 3 it then takes four
// increases to fire.
void AdManager::DecreaseCounter() {
  if (!EnableCounter) return;
  Counter = engine::wrapping_sub(Counter, 1);
  show_counter();
}

// The count is logged even when no TextObject is set.
void AdManager::show_counter() const {
  engine::log_info(fmt::format("{}", Counter));
  if (TextObject) TextObject->text = fmt::format("{}", Counter);
}

void AdManager::on_frame() {
  // Counter + 1 > TargetCounter, in the form that cannot overflow.
  if (EnableCounter && Counter >= TargetCounter) {
    // With a target of 3, the third death starts the routine and the reset makes the next three
    // count afresh. Without the reset the same count would pass this test again on the next frame.
    start_routine(ShowInterID(), "ShowInterID");
    if (CounterToZero) Counter = 0;
  }
}

engine::Routine AdManager::ShowInterID() {
  // Readiness is checked only after the wait, so an interstitial that finishes loading within that
  // second can still be shown.
  co_await engine::wait_seconds(1.0f);
  ShowInterstitial();
}

// Looks the service up on each call and returns null when the world has none, so every caller must
// check. The flag limits the error to one line per manager, as several methods come through here.
platform::AdNetwork* AdManager::network() {
  platform::AdNetwork* net = world().find_service<platform::AdNetwork>();
  if (!net && !warned_no_network_) {
    engine::log_errorf("AdManager on '{}': this world has no advertising network; adverts are skipped",
                       object().name());
    warned_no_network_ = true;
  }
  return net;
}

// Callers compare two of these values only for equality. Without a SceneManager both are 0, so a
// reward then always counts as belonging to the current scene.
uint64_t AdManager::scene_generation() const {
  const auto* scenes = world().find_service<engine::SceneManager>();
  return scenes ? scenes->load_generation() : 0;
}

}  // namespace game
