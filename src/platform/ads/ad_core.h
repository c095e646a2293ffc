#pragma once
// Inside the simulated network (not for game code): its clock, timers, history, what is on
// screen, and the one way callbacks reach the game, through the world's main-loop queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "platform/ads/ad_settings.h"
#include "platform/ads/ad_types.h"

namespace platform {

class BannerView;

namespace detail {

// An advert or form that can take the screen.
class ScreenItem {
 public:
  virtual ~ScreenItem() = default;
  virtual OnScreen on_screen_state() const = 0;
  virtual void close_by_viewer() = 0;
};

class AdCore : public std::enable_shared_from_this<AdCore> {
 public:
  AdCore(engine::World& world, AdSettings initial) : settings(std::move(initial)), world_(world) {}

  AdSettings settings;
  std::vector<AdEvent> history;
  bool pause_app_in_background = false;
  int next_id = 1;
  ConsentStatus consent_status = ConsentStatus::Unknown;
  bool consent_info_updated = false;
  bool consent_form_available = false;
  int form_dismissals = 0;
  std::shared_ptr<ScreenItem> on_screen;
  std::vector<std::weak_ptr<BannerView>> banners;

  // Unscaled seconds: an advert plays on however the game's clock is scaled.
  double now() const { return world_.time().unscaled_time; }
  bool offline() const;
  void record(AdEventKind kind, AdSubject subject, int id, std::string unit_id = {}, std::string detail = {});
  // Runs `action` inside the network at the first end of frame at least `delay` seconds on.
  void schedule(double delay, std::function<void()> action);
  void run_due();
  // Hands `work` to the main-loop queue; when it runs and `owner` is gone it is dropped
  // with a log line instead. `what` names the callback in that line.
  void post(CallbackOwner owner, std::string what, AdSubject subject, int id, std::function<void()> work);

 private:
  struct Timer {
    double due = 0;
    uint64_t seq = 0;
    std::function<void()> action;
  };
  engine::World& world_;
  std::vector<Timer> timers_;
  uint64_t next_seq_ = 0;
};

inline constexpr std::string_view kOfflineError = "Network error: no connection";

}  // namespace detail
}  // namespace platform
