#pragma once
// Banner, interstitial and rewarded adverts of the simulated network. Adverts are held by
// shared pointer; a destroyed advert stays a valid object that answers "destroyed": it cannot
// be shown, and show and destroy do nothing. Destroying an advert that is on screen, or from
// inside one of its own callbacks, takes effect once it has closed and the callback returned.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/ad_core.h"
#include "platform/ads/ad_types.h"

namespace platform {

class AdNetwork;

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> create(AdNetwork& network, std::string_view unit_id, AdSize size,
                                            AdPosition position);
  BannerView(std::weak_ptr<detail::AdCore> core, int id, std::string unit_id, AdSize size, AdPosition position);

  // Fetches an advert into the view; it shows once the answer comes (a failure leaves it empty).
  void load(const AdRequest& request);
  void destroy();  // idempotent
  bool destroyed() const { return destroyed_; }
  bool showing() const { return showing_ && !destroyed_; }
  int id() const { return id_; }
  const std::string& unit_id() const { return unit_id_; }
  AdPosition position() const { return position_; }
  AdSize size() const { return size_; }

 private:
  std::weak_ptr<detail::AdCore> core_;
  int id_;
  std::string unit_id_;
  AdSize size_;
  AdPosition position_;
  bool showing_ = false;
  bool destroyed_ = false;
};

// What interstitial and rewarded adverts share: load state, the screen, destruction.
class FullScreenAd : public detail::ScreenItem, public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(std::weak_ptr<detail::AdCore> core, AdSubject subject, int id, std::string unit_id,
               ResponseInfo info);

  // Loaded, never shown, not destroyed (nor about to be).
  bool can_show() const;
  void destroy();
  bool destroyed() const { return state_ == State::Destroyed; }
  bool showing() const { return state_ == State::OnScreen; }
  const ResponseInfo& response_info() const { return info_; }
  int id() const { return id_; }
  const std::string& unit_id() const { return unit_id_; }

  OnScreen on_screen_state() const override;
  void close_by_viewer() override;

  // Runs a callback of this advert: a destroy asked for inside it waits until it returns.
  void run_own_callback(const std::function<void()>& callback);

 protected:
  bool begin_show();
  // The advert played to its end (rewarded adverts grant their reward here).
  virtual void reached_end() {}
  // It left the screen, watched or not.
  virtual void closed() {}
  std::weak_ptr<detail::AdCore> core_;

 private:
  enum class State { Loaded, OnScreen, Closed, Destroyed };
  void end_of_play();
  void close(std::string_view how);
  void destroy_if_asked();

  AdSubject subject_;
  int id_;
  std::string unit_id_;
  ResponseInfo info_;
  State state_ = State::Loaded;
  bool destroy_asked_ = false;
  int callback_depth_ = 0;
  bool finished_ = false;
  double ends_at_ = 0;
};

class InterstitialAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
  // The answer comes later through the main loop: an advert, or an error.
  static void load(AdNetwork& network, std::string_view unit_id, const AdRequest& request, CallbackOwner owner,
                   LoadCallback on_loaded);
  using FullScreenAd::FullScreenAd;
  void show();
};

class RewardedAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
  using RewardCallback = std::function<void(const Reward& reward)>;
  static void load(AdNetwork& network, std::string_view unit_id, const AdRequest& request, CallbackOwner owner,
                   LoadCallback on_loaded);
  using FullScreenAd::FullScreenAd;
  // `on_reward` comes once, and only when the advert was watched to its end.
  void show(CallbackOwner owner, RewardCallback on_reward);

 private:
  void reached_end() override;
  void closed() override;
  std::optional<CallbackOwner> reward_owner_;
  RewardCallback on_reward_;
  bool rewarded_ = false;
};

}  // namespace platform
