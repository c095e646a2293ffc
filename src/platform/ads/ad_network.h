#pragma once
// The simulated mobile advertising network and its consent service, a world service. It
// behaves like the real SDKs the game was written against: every answer (load results,
// rewards, consent results) arrives later, through the world's main-loop queue, never inside
// the call that asked for it, and only while its receiver is alive. Its behaviour comes from
// AdSettings (tests, --ads). Time on the network runs on unscaled seconds; a shown advert
// is a modal state the viewer draws, which ends by itself after its duration.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "platform/ads/ad_core.h"
#include "platform/ads/ad_settings.h"
#include "platform/ads/ad_types.h"
#include "platform/ads/consent.h"

namespace platform {

struct InitializationStatus {
  std::string adapter;  // the one simulated adapter
  bool ready = false;   // false when offline
};

struct BannerOnScreen {
  int id = 0;
  std::string unit_id;
  AdPosition position = AdPosition::Top;
};

class AdNetwork : public engine::WorldService {
 public:
  AdNetwork(engine::World& world, AdSettings settings = {});
  ~AdNetwork() override;

  const AdSettings& settings() const { return core_->settings; }
  // Applies to requests made from now on.
  void set_settings(const AdSettings& settings) { core_->settings = settings; }

  // The setting that pauses the app while it is in the background: an iOS setting, kept only.
  void set_pause_app_in_background(bool pause) { core_->pause_app_in_background = pause; }
  bool pause_app_in_background() const { return core_->pause_app_in_background; }

  void initialize(CallbackOwner owner, std::function<void(const InitializationStatus&)> on_complete);

  ConsentInformation& consent() { return consent_; }

  // ---- the screen, for the viewer ----
  std::optional<OnScreen> on_screen() const;
  // The close button: ends the advert or form on screen now (a rewarded advert closed before
  // its end gives no reward). False when nothing is on screen.
  bool close_on_screen();
  std::vector<BannerOnScreen> banners_on_screen() const;

  // ---- what happened ----
  const std::vector<AdEvent>& history() const { return core_->history; }
  int count(AdEventKind kind) const;
  int count(AdEventKind kind, AdSubject subject) const;
  // One line for the run summary:
  // "ads: 2 loads (1 failed), 1 shown, 1 rewarded, 0 callbacks dropped, consent obtained".
  std::string summary() const;

  void end_of_frame(engine::World& world) override;

  const std::shared_ptr<detail::AdCore>& core() const { return core_; }

 private:
  std::shared_ptr<detail::AdCore> core_;
  ConsentInformation consent_;
};

}  // namespace platform
