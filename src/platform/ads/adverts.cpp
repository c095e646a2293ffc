/*
 * Runs the life of simulated adverts: the load request, its delayed answer, the time on screen,
 * the reward and the close. Waiting is done by tasks scheduled on the core, and results for the
 * game are posted with their owner instead of being called directly. A full-screen advert goes
 * from Loaded to OnScreen to Closed, with Destroyed reachable from Loaded and Closed, and the
 * core's on_screen pointer admits one item at a time. Scheduled tasks hold the core weakly, and
 * those of a banner or a shown advert check its state again, since a close or destroy may have
 * come first.
 */
#include "platform/ads/adverts.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/math/scalar.h"
#include "platform/ads/ad_network.h"

namespace platform {
namespace {

// Decided when the request is made: a later change of settings does not reach it.
std::optional<AdError> load_outcome(const detail::AdCore& core, std::string_view unit_id) {
  // The first match wins: an empty unit id is reported even when offline, and being offline hides
  // the text of an unfilled load.
  if (unit_id.empty()) return AdError{"Invalid request: the ad unit id is empty"};
  if (core.offline()) return AdError{std::string(detail::kOfflineError)};
  if (!core.settings.fill) return AdError{core.settings.error_text};
  return std::nullopt;
}

// Advert number 3 of subject interstitial gets "sim-interstitial-3", and a latency of 0.5 s is
// reported as 500 ms.
ResponseInfo response_for(AdSubject subject, int id, float latency) {
  return ResponseInfo{fmt::format("sim-{}-{}", to_string(subject), id), "SimulatedAdapter",
                      engine::round_to_int(latency * 1000.0f, 0)};
}

// Loads in two steps: a scheduled task waits out the latency and creates the advert or records the
// failure, then a posted callback takes the result to its owner. The outcome is therefore in the
// history even when the owner has gone by then.
template <typename Ad>
void load_full_screen(AdNetwork& network, AdSubject subject, std::string_view unit_id, CallbackOwner owner,
                      std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> on_loaded) {
  const std::shared_ptr<detail::AdCore>& core = network.core();
  const int id = core->next_id++;
  // Copied, since the caller's view may no longer be valid when the task runs.
  std::string unit(unit_id);
  core->record(AdEventKind::LoadRequested, subject, id, unit);
  const std::optional<AdError> error = load_outcome(*core, unit);
  // Read once, so that the latency in the response information is the one the task was scheduled
  // with.
  const float latency = core->settings.latency;
  std::weak_ptr<detail::AdCore> weak = core;
  core->schedule(latency, [weak, subject, id, unit, error, latency, owner = std::move(owner),
                           on_loaded = std::move(on_loaded)] {
    auto c = weak.lock();
    if (!c) return;
    std::shared_ptr<Ad> ad;
    if (error) {
      c->record(AdEventKind::LoadFailed, subject, id, unit, error->message);
    } else {
      ad = std::make_shared<Ad>(weak, subject, id, unit, response_for(subject, id, latency));
      c->record(AdEventKind::Loaded, subject, id, unit);
    }
    c->post(owner, fmt::format("load result of {} advert {}", to_string(subject), id), subject, id,
            [ad, error, on_loaded] {
              if (!on_loaded) return;
              if (ad) {
                // Run as the advert's own callback, so a destroy() from inside on_loaded waits
                // until it returns.
                ad->run_own_callback([&] { on_loaded(ad, error); });
              } else {
                on_loaded(nullptr, error);
              }
            });
  });
}

}  // namespace

// ---- banner ----

std::shared_ptr<BannerView> BannerView::create(AdNetwork& network, std::string_view unit_id, AdSize size,
                                               AdPosition position) {
  const auto& core = network.core();
  // The view has to be owned by a shared pointer: load() relies on weak_from_this(), which is
  // empty for any other object, and the answer would then be dropped.
  auto banner = std::make_shared<BannerView>(core, core->next_id++, std::string(unit_id), size, position);
  core->banners.push_back(banner);
  return banner;
}

BannerView::BannerView(std::weak_ptr<detail::AdCore> core, int id, std::string unit_id, AdSize size,
                       AdPosition position)
    : core_(std::move(core)), id_(id), unit_id_(std::move(unit_id)), size_(size), position_(position) {}

void BannerView::load(const AdRequest&) {
  auto core = core_.lock();
  if (!core || destroyed_) return;
  core->record(AdEventKind::LoadRequested, AdSubject::Banner, id_, unit_id_);
  const std::optional<AdError> error = load_outcome(*core, unit_id_);
  std::weak_ptr<BannerView> self = weak_from_this();
  core->schedule(core->settings.latency, [self, error] {
    auto banner = self.lock();
    // A banner released or destroyed during the latency gets no answer, and no outcome is recorded
    // for it.
    if (!banner || banner->destroyed_) return;
    auto c = banner->core_.lock();
    if (!c) return;
    if (error) {
      c->record(AdEventKind::LoadFailed, AdSubject::Banner, banner->id_, banner->unit_id_, error->message);
    } else {
      banner->showing_ = true;
      c->record(AdEventKind::Loaded, AdSubject::Banner, banner->id_, banner->unit_id_);
    }
  });
}

void BannerView::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  showing_ = false;
  if (auto core = core_.lock()) core->record(AdEventKind::Destroyed, AdSubject::Banner, id_, unit_id_);
}

// ---- full-screen adverts ----

FullScreenAd::FullScreenAd(std::weak_ptr<detail::AdCore> core, AdSubject subject, int id, std::string unit_id,
                           ResponseInfo info)
    : core_(std::move(core)), subject_(subject), id_(id), unit_id_(std::move(unit_id)), info_(std::move(info)) {}

// Does not look at the screen: this can be true while another item is on it, and begin_show() then
// still refuses.
bool FullScreenAd::can_show() const { return state_ == State::Loaded && !destroy_asked_ && !core_.expired(); }

void FullScreenAd::destroy() {
  if (state_ == State::Destroyed) return;
  destroy_asked_ = true;
  destroy_if_asked();
}

// Called wherever an obstacle may have ended: from destroy(), after a callback returns and after a
// close. A destroy() inside a reward callback with the advert still on screen returns early here
// twice, first for the callback and the state, then for the state alone, and takes effect at the
// close.
void FullScreenAd::destroy_if_asked() {
  // An advert on screen plays on, and a callback of its own is still using it.
  if (!destroy_asked_ || state_ == State::Destroyed || state_ == State::OnScreen || callback_depth_ > 0) return;
  state_ = State::Destroyed;
  if (auto core = core_.lock()) core->record(AdEventKind::Destroyed, subject_, id_, unit_id_);
}

// The depth is a counter, so with nested callbacks a destroy goes through only after the outermost
// one returns.
void FullScreenAd::run_own_callback(const std::function<void()>& callback) {
  ++callback_depth_;
  callback();
  --callback_depth_;
  destroy_if_asked();
}

// Returns false silently for a destroyed advert or a lost core; other refusals are logged and
// recorded. When another item is on screen the state stays Loaded, so the same advert can be shown
// later.
bool FullScreenAd::begin_show() {
  auto core = core_.lock();
  if (!core || state_ == State::Destroyed || destroy_asked_) return false;
  auto refuse = [&](std::string why) {
    engine::log_warningf("Ads: {} advert {} is not shown: {}", to_string(subject_), id_, why);
    core->record(AdEventKind::ShowRefused, subject_, id_, unit_id_, std::move(why));
    return false;
  };
  if (state_ != State::Loaded) return refuse("it has been shown already");
  if (core->on_screen) {
    const OnScreen other = core->on_screen->on_screen_state();
    return refuse(fmt::format("{} {} is on screen", to_string(other.subject), other.id));
  }
  state_ = State::OnScreen;
  // The core now shares ownership, so the advert plays on even if the game lets go of its pointer.
  core->on_screen = shared_from_this();
  core->record(AdEventKind::Shown, subject_, id_, unit_id_);
  const float length =
      subject_ == AdSubject::Rewarded ? core->settings.rewarded_seconds : core->settings.interstitial_seconds;
  const bool early = core->settings.early_close;
  // Uses the full length even with an early close: a 5 s advert closed at 2.5 s still has 2.5 s on
  // its countdown.
  ends_at_ = core->now() + double(length);
  std::weak_ptr<FullScreenAd> self = weak_from_this();
  core->schedule(double(early ? length * 0.5f : length), [self, early] {
    auto ad = self.lock();
    if (!ad || ad->state_ != State::OnScreen) return;  // the viewer closed it first
    auto c = ad->core_.lock();
    if (!c) return;
    if (early) {
      // The person closes it halfway: no end reached, no reward.
      c->post(CallbackOwner::none(), "early close", ad->subject_, ad->id_, [ad] { ad->close("closed early"); });
      return;
    }
    ad->end_of_play();
  });
  return true;
}

void FullScreenAd::end_of_play() {
  finished_ = true;
  reached_end();
  auto core = core_.lock();
  // Without auto_close the advert stays OnScreen with finished_ set until the viewer closes it.
  if (!core || !core->settings.auto_close) return;
  // The close follows the reward through the main loop, as a real dismissal does.
  std::shared_ptr<FullScreenAd> self = shared_from_this();
  core->post(CallbackOwner::none(), "close", subject_, id_, [self] { self->close("watched"); });
}

void FullScreenAd::close(std::string_view how) {
  // Makes a second close do nothing: the viewer may close a finished advert before the posted
  // close runs.
  if (state_ != State::OnScreen) return;
  state_ = State::Closed;
  if (auto core = core_.lock()) {
    // This may drop the core's reference while work remains below, which is why the posted closes
    // capture a shared pointer to the advert.
    if (core->on_screen.get() == this) core->on_screen.reset();
    core->record(AdEventKind::Closed, subject_, id_, unit_id_, std::string(how));
  }
  closed();
  destroy_if_asked();
}

void FullScreenAd::close_by_viewer() { close(finished_ ? "watched" : "closed early"); }

OnScreen FullScreenAd::on_screen_state() const {
  OnScreen s;
  s.subject = subject_;
  s.id = id_;
  s.unit_id = unit_id_;
  // Clamped, because a finished advert waiting for its close button runs past ends_at_.
  if (auto core = core_.lock()) s.seconds_left = float(std::max(0.0, ends_at_ - core->now()));
  s.finished = finished_;
  return s;
}

void InterstitialAd::load(AdNetwork& network, std::string_view unit_id, const AdRequest&, CallbackOwner owner,
                          LoadCallback on_loaded) {
  load_full_screen<InterstitialAd>(network, AdSubject::Interstitial, unit_id, std::move(owner), std::move(on_loaded));
}

void InterstitialAd::show() { begin_show(); }

void RewardedAd::load(AdNetwork& network, std::string_view unit_id, const AdRequest&, CallbackOwner owner,
                      LoadCallback on_loaded) {
  load_full_screen<RewardedAd>(network, AdSubject::Rewarded, unit_id, std::move(owner), std::move(on_loaded));
}

void RewardedAd::show(CallbackOwner owner, RewardCallback on_reward) {
  // Checked before anything is stored, so a second show() during play cannot replace the receiver
  // of the pending reward.
  if (!can_show()) {
    begin_show();  // logs why, where there is something to say
    return;
  }
  reward_owner_ = std::move(owner);
  on_reward_ = std::move(on_reward);
  begin_show();
}

void RewardedAd::reached_end() {
  if (rewarded_ || !reward_owner_) return;
  rewarded_ = true;
  auto core = core_.lock();
  if (!core) return;
  // Type, amount, count and delay are read at the end of play, not at the show, so a change of
  // settings in between still counts.
  const Reward reward{core->settings.reward_type, core->settings.reward_amount};
  auto self = std::static_pointer_cast<RewardedAd>(shared_from_this());
  // The callback travels with the reward: a close that comes before the delivery cannot lose it.
  // A faulty network may lose the reward, deliver it late, or deliver it twice (settings).
  auto deliver = [weak = std::weak_ptr<detail::AdCore>(core_), self, reward, owner = *reward_owner_,
                  on_reward = on_reward_] {
    auto c = weak.lock();
    if (!c) return;
    c->post(owner, fmt::format("reward of rewarded advert {}", self->id()), AdSubject::Rewarded, self->id(),
            [self, reward, on_reward] {
              if (auto c2 = self->core_.lock()) {
                c2->record(AdEventKind::Rewarded, AdSubject::Rewarded, self->id(), self->unit_id(),
                           fmt::format("{} {}", reward.type, reward.amount));
              }
              if (on_reward) self->run_own_callback([&] { on_reward(reward); });
            });
  };
  // With rewards at 2 the same reward goes out twice; with 0 the loop does nothing, yet rewarded_
  // is already set.
  for (int delivery = 0; delivery < core->settings.rewards; ++delivery) {
    // On time, the reward is on its way before the close that follows it.
    if (core->settings.reward_delay > 0) {
      core->schedule(double(core->settings.reward_delay), deliver);
    } else {
      deliver();
    }
  }
  // Each delivery has its own copy, so clearing this one only releases what the member still
  // holds.
  on_reward_ = nullptr;
}

// Also runs after a watched advert; a delayed reward is not affected, as it carries its own owner
// and callback.
void RewardedAd::closed() {
  // Closed before its end: the reward will never come, so let go of what it would have called.
  on_reward_ = nullptr;
  reward_owner_.reset();
}

}  // namespace platform
