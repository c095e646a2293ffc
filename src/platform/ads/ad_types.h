#pragma once
// Plain values of the simulated advertising and consent network: requests, errors, rewards,
// response information, what a callback is for, and the record of what happened.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace platform {

// An advert request. The game asks for plain adverts: no keywords, no targeting.
struct AdRequest {};

// A load, show or consent failure, as the network words it.
struct AdError {
  std::string message;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// Who served an advert. Identification only: the simulated network has no adapter
// credentials or server parameters, and this text must never carry any.
struct ResponseInfo {
  std::string response_id;  // "sim-interstitial-3"
  std::string adapter;      // the mediation adapter that filled the request
  int latency_ms = 0;
  std::string text() const;  // "{ResponseId: sim-interstitial-3, Adapter: ..., Latency: 500 ms}"
};

enum class AdSize { Banner };        // the standard 320x50 banner
enum class AdPosition { Top, Bottom };

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
std::string_view to_string(ConsentStatus status);  // "unknown", "not_required", "required", "obtained"

// What an event in the history is about.
enum class AdSubject { Network, Banner, Interstitial, Rewarded, Consent, ConsentForm };
std::string_view to_string(AdSubject subject);

enum class AdEventKind {
  Initialized,      // initialize() completed
  LoadRequested,    // a load (advert, banner, consent form) was asked for
  Loaded,
  LoadFailed,       // detail: the error text
  Shown,            // an advert or form came on screen
  ShowRefused,      // detail: why (another one is on screen, already shown, ...)
  Rewarded,         // detail: "type amount"; the reward reached its receiver
  Closed,           // detail: "watched" or "closed early"; forms: "dismissed"
  Destroyed,
  ConsentUpdated,   // detail: the status
  ConsentFailed,    // detail: the error text
  CallbackDropped,  // detail: what was dropped; its receiver was gone
};
std::string_view to_string(AdEventKind kind);

struct AdEvent {
  double time = 0;  // the network's clock (unscaled seconds)
  AdEventKind kind = AdEventKind::Initialized;
  AdSubject subject = AdSubject::Network;
  int id = 0;            // advert, banner or form number (0 for the network and consent)
  std::string unit_id;   // advert unit, where there is one
  std::string detail;
};

// What the viewer may draw of the advert or form on screen.
struct OnScreen {
  AdSubject subject = AdSubject::Interstitial;
  int id = 0;
  std::string unit_id;       // empty for a consent form
  float seconds_left = 0;    // until its end
  bool finished = false;     // watched to its end, waiting for the close button
};

// The receiver of a callback. The network delivers a callback only while its receiver is
// alive; otherwise it drops the callback with a log line. A receiver is a component (held
// by weak handle) or a weak token; `none()` marks a callback that belongs to nobody and is
// always delivered (a completion that does nothing, a test's probe).
class CallbackOwner {
 public:
  CallbackOwner(engine::Component& component);  // NOLINT: components convert implicitly
  template <typename T>
  CallbackOwner(const engine::Ref<T>& ref) : CallbackOwner(ref.get()) {}  // NOLINT
  CallbackOwner(std::weak_ptr<const void> token, std::string label);
  static CallbackOwner none() { return CallbackOwner(); }

  bool alive() const;
  const std::string& label() const { return label_; }

 private:
  CallbackOwner() = default;
  explicit CallbackOwner(engine::Component* component);
  enum class Kind { None, Component, Token };
  Kind kind_ = Kind::None;
  engine::Ref<engine::Component> component_;
  std::weak_ptr<const void> token_;
  std::string label_ = "no receiver";
};

}  // namespace platform
