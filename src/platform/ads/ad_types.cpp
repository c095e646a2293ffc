/*
 * Puts the advert values into words and decides whether the receiver of a callback still exists.
 * The to_string functions map enumerators to text, and the words for subjects also become part of
 * response ids. CallbackOwner notes at construction which kind of receiver it stands for, with a
 * label, and holds that receiver only weakly; alive() then answers by that kind, from the
 * receiver's state at the time of the call.
 */
#include "platform/ads/ad_types.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"

namespace platform {

// Doubled braces are fmt's escape for one literal brace, so the text comes out as {ResponseId:
// ...}.
std::string ResponseInfo::text() const {
  return fmt::format("{{ResponseId: {}, Adapter: {}, Latency: {} ms}}", response_id, adapter, latency_ms);
}

std::string_view to_string(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "unknown";
    case ConsentStatus::NotRequired: return "not_required";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
  }
  return "unknown";
}

std::string_view to_string(AdSubject subject) {
  switch (subject) {
    case AdSubject::Network: return "network";
    case AdSubject::Banner: return "banner";
    case AdSubject::Interstitial: return "interstitial";
    case AdSubject::Rewarded: return "rewarded";
    case AdSubject::Consent: return "consent";
    case AdSubject::ConsentForm: return "consent form";
  }
  return "network";
}

std::string_view to_string(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::Initialized: return "initialized";
    case AdEventKind::LoadRequested: return "load requested";
    case AdEventKind::Loaded: return "loaded";
    case AdEventKind::LoadFailed: return "load failed";
    case AdEventKind::Shown: return "shown";
    case AdEventKind::ShowRefused: return "show refused";
    case AdEventKind::Rewarded: return "rewarded";
    case AdEventKind::Closed: return "closed";
    case AdEventKind::Destroyed: return "destroyed";
    case AdEventKind::ConsentUpdated: return "consent updated";
    case AdEventKind::ConsentFailed: return "consent failed";
    case AdEventKind::CallbackDropped: return "callback dropped";
  }
  return "unknown";
}

CallbackOwner::CallbackOwner(engine::Component& component) : CallbackOwner(&component) {}

// A null pointer still gives Kind::Component, not None: None counts as alive, so a callback for a
// lost component would then be delivered.
CallbackOwner::CallbackOwner(engine::Component* component) : kind_(Kind::Component), component_(component) {
  // The label is taken now: by the time it is needed the component is gone.
  label_ = component ? fmt::format("{} on '{}'", component->type_name(), component->object().name())
                     : std::string("a component that was already gone");
}

// An empty token counts as expired from the start.
CallbackOwner::CallbackOwner(std::weak_ptr<const void> token, std::string label)
    : kind_(Kind::Token), token_(std::move(token)), label_(std::move(label)) {}

bool CallbackOwner::alive() const {
  switch (kind_) {
    case Kind::None: return true;
    // The handle is tested first, because both destroy_pending() calls reach through it.
    case Kind::Component:
      // One on its way out (destroyed by an earlier callback of this frame) counts as gone.
      return component_.alive() && !component_->destroy_pending() && !component_->object().destroy_pending();
    case Kind::Token: return !token_.expired();
  }
  return false;
}

}  // namespace platform
