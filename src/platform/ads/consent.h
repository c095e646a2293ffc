#pragma once
// The simulated consent service: consent information, its status, and the consent form.
// Every answer arrives through the main-loop queue, so a flow that loads and shows the form
// again after each dismissal goes round frame by frame and never recurses.
#include <functional>
#include <memory>
#include <optional>

#include "platform/ads/ad_core.h"
#include "platform/ads/ad_types.h"

namespace platform {

struct ConsentRequestParameters {
  bool tag_for_under_age_of_consent = false;  // such users get no form and need no consent
};

// A loaded consent form. Each form can be shown once; the flow loads a new one to ask again.
class ConsentForm : public detail::ScreenItem, public std::enable_shared_from_this<ConsentForm> {
 public:
  using DismissCallback = std::function<void(std::optional<AdError> error)>;

  ConsentForm(std::weak_ptr<detail::AdCore> core, int id) : core_(std::move(core)), id_(id) {}

  // Puts the form on screen; `on_dismissed` comes when the person closes it (headless runs:
  // after the form's time on screen), or at once with an error when it cannot be shown.
  void show(CallbackOwner owner, DismissCallback on_dismissed);
  int id() const { return id_; }
  bool shown() const { return state_ != State::Ready; }

  OnScreen on_screen_state() const override;
  void close_by_viewer() override { dismiss(); }

 private:
  enum class State { Ready, OnScreen, Dismissed };
  void dismiss();

  std::weak_ptr<detail::AdCore> core_;
  int id_;
  State state_ = State::Ready;
  double ends_at_ = 0;
  std::optional<CallbackOwner> owner_;
  DismissCallback on_dismissed_;
};

class ConsentInformation {
 public:
  using UpdateCallback = std::function<void(std::optional<AdError> error)>;
  using FormCallback = std::function<void(std::shared_ptr<ConsentForm> form, std::optional<AdError> error)>;

  explicit ConsentInformation(std::weak_ptr<detail::AdCore> core) : core_(std::move(core)) {}

  void update(const ConsentRequestParameters& params, CallbackOwner owner, UpdateCallback on_done);
  // Both as of the last update that completed.
  bool consent_form_available() const;
  ConsentStatus consent_status() const;
  void load_consent_form(CallbackOwner owner, FormCallback on_loaded);
  // Forgets the person's answer (back to unknown), as the SDK's reset does.
  void reset();

 private:
  std::weak_ptr<detail::AdCore> core_;
};

}  // namespace platform
