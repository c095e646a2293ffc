/*
 * Runs the simulated network from one list of timers. A request schedules an action, end_of_frame
 * runs the actions that have come due, and results for the game go through post, which checks the
 * receiver just before calling it. AdNetwork is a thin front: settings, history, timers and the
 * item on screen live in the shared AdCore, which the delayed callbacks here hold only weakly so
 * that they don't outlive its world.
 */
#include "platform/ads/ad_network.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "platform/ads/adverts.h"

namespace platform {
namespace detail {

// Either source is enough; a world without an Application service counts as online unless the
// setting says otherwise.
bool AdCore::offline() const {
  if (settings.offline) return true;
  const auto* app = world_.find_service<engine::Application>();
  return app && app->offline();
}

void AdCore::record(AdEventKind kind, AdSubject subject, int id, std::string unit_id, std::string detail) {
  history.push_back(AdEvent{now(), kind, subject, id, std::move(unit_id), std::move(detail)});
}

// A negative delay counts as zero, and even then the action waits for run_due. An action that
// reschedules itself needs a real delay, or run_due would keep finding it due and not return.
void AdCore::schedule(double delay, std::function<void()> action) {
  timers_.push_back(Timer{now() + std::max(0.0, delay), next_seq_++, std::move(action)});
}

void AdCore::run_due() {
  // Frame times add up in floats: allow for the rounding of a due time that lands on a frame.
  const double t = now() + 1e-9;
  // Each round searches afresh for the earliest due time, then the lowest seq. With t at 3, timers
  // due at 2.0 (seq 5), 1.5 (seq 7) and 1.5 (seq 6) run as seq 6, 7, 5.
  while (true) {
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->due > t) continue;
      if (due == timers_.end() || it->due < due->due || (it->due == due->due && it->seq < due->seq)) due = it;
    }
    if (due == timers_.end()) return;
    // Moved out and erased before it runs: the action may schedule another timer, and growing the
    // vector would invalidate `due`.
    std::function<void()> action = std::move(due->action);
    timers_.erase(due);
    action();  // may add timers; those already due run in this pass too
  }
}

void AdCore::post(CallbackOwner owner, std::string what, AdSubject subject, int id, std::function<void()> work) {
  std::weak_ptr<AdCore> weak = weak_from_this();
  world_.main_loop().post([weak, owner = std::move(owner), what = std::move(what), subject, id, work = std::move(work)] {
    auto core = weak.lock();
    if (!core) return;  // the network went with its world
    // Checked when the queue runs the work, not when it was posted, so a receiver that went away
    // in between is still caught.
    if (!owner.alive()) {
      engine::log_infof("Ads: the {} was dropped: its receiver ({}) is gone", what, owner.label());
      core->record(AdEventKind::CallbackDropped, subject, id, {}, what);
      return;
    }
    work();
  });
}

}  // namespace detail

// The core must be owned by a shared_ptr, since post relies on weak_from_this. It is also declared
// before consent_, which is built from it.
AdNetwork::AdNetwork(engine::World& world, AdSettings settings)
    : core_(std::make_shared<detail::AdCore>(world, std::move(settings))), consent_(core_) {}

AdNetwork::~AdNetwork() = default;

// Answers in two steps: a timer after the latency, then the main-loop queue. The latency is read
// now, the offline state only when the timer fires; asked at 10.0 with a latency of 0.5, it
// reports the connection as it is from 10.5.
void AdNetwork::initialize(CallbackOwner owner, std::function<void(const InitializationStatus&)> on_complete) {
  std::weak_ptr<detail::AdCore> weak = core_;
  core_->schedule(core_->settings.latency, [weak, owner = std::move(owner), on_complete = std::move(on_complete)] {
    auto core = weak.lock();
    if (!core) return;
    InitializationStatus status{"SimulatedAdapter", !core->offline()};
    core->record(AdEventKind::Initialized, AdSubject::Network, 0, {}, status.ready ? "ready" : "adapter not ready");
    core->post(owner, "initialization result", AdSubject::Network, 0, [on_complete, status] {
      if (on_complete) on_complete(status);
    });
  });
}

std::optional<OnScreen> AdNetwork::on_screen() const {
  if (!core_->on_screen) return std::nullopt;
  return core_->on_screen->on_screen_state();
}

bool AdNetwork::close_on_screen() {
  if (!core_->on_screen) return false;
  std::shared_ptr<detail::ScreenItem> item = core_->on_screen;  // closing clears the slot
  item->close_by_viewer();
  return true;
}

std::vector<BannerOnScreen> AdNetwork::banners_on_screen() const {
  std::vector<BannerOnScreen> out;
  for (const auto& weak : core_->banners) {
    // A banner already released can still have an entry here until end_of_frame sweeps the list,
    // so the lock may fail.
    if (auto banner = weak.lock(); banner && banner->showing()) {
      out.push_back({banner->id(), banner->unit_id(), banner->position()});
    }
  }
  return out;
}

int AdNetwork::count(AdEventKind kind) const {
  return int(std::count_if(history().begin(), history().end(), [kind](const AdEvent& e) { return e.kind == kind; }));
}

int AdNetwork::count(AdEventKind kind, AdSubject subject) const {
  return int(std::count_if(history().begin(), history().end(),
                           [kind, subject](const AdEvent& e) { return e.kind == kind && e.subject == subject; }));
}

// Loads, failures and showings count for the three advert kinds only; rewards and dropped
// callbacks count for every subject.
std::string AdNetwork::summary() const {
  auto advert = [](const AdEvent& e) {
    return e.subject == AdSubject::Banner || e.subject == AdSubject::Interstitial || e.subject == AdSubject::Rewarded;
  };
  int loads = 0, failed = 0, shown = 0;
  for (const AdEvent& e : history()) {
    if (!advert(e)) continue;
    // Counts requests, so a load still waiting for its answer is included.
    loads += e.kind == AdEventKind::LoadRequested;
    failed += e.kind == AdEventKind::LoadFailed;
    shown += e.kind == AdEventKind::Shown;
  }
  return fmt::format("ads: {} loads ({} failed), {} shown, {} rewarded, {} callbacks dropped, consent {}", loads,
                     failed, shown, count(AdEventKind::Rewarded), count(AdEventKind::CallbackDropped),
                     to_string(core_->consent_status));
}

void AdNetwork::end_of_frame(engine::World&) {
  // Keep banners that still exist; the game drops them when it is done with them.
  std::erase_if(core_->banners, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
  core_->run_due();
}

}  // namespace platform
