/*
 * Runs a simulated consent service on a shared ad core. Update and form-load requests are
 * recorded, run on the core's schedule after its latency setting, and then answer through a posted
 * callback. An update fills in the status and form availability, a form load checks them, and
 * dismissing a shown form can turn Required into Obtained. These answers live in the core, which
 * the information object and its forms reach through weak pointers, so requests made after the
 * core is gone end without a callback.
 */
#include "platform/ads/consent.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

void ConsentInformation::update(const ConsentRequestParameters& params, CallbackOwner owner, UpdateCallback on_done) {
  auto core = core_.lock();
  if (!core) return;
  core->record(AdEventKind::LoadRequested, AdSubject::Consent, 0, {}, "consent information");
  // Sampled when the request is made, so a change of connection during the latency does not alter
  // this result. The consent settings, in contrast, are read when the task runs.
  const bool offline = core->offline();
  const bool under_age = params.tag_for_under_age_of_consent;
  std::weak_ptr<detail::AdCore> weak = core;
  core->schedule(core->settings.latency, [weak, offline, under_age, owner = std::move(owner),
                                          on_done = std::move(on_done)] {
    auto c = weak.lock();
    if (!c) return;
    std::optional<AdError> error;
    if (offline) {
      error = AdError{fmt::format("{}: the consent information could not be updated", detail::kOfflineError)};
      c->record(AdEventKind::ConsentFailed, AdSubject::Consent, 0, {}, error->message);
    } else {
      c->consent_info_updated = true;
      // The under-age branch overwrites even an Obtained status, while the other branch keeps it.
      if (under_age) {
        c->consent_status = ConsentStatus::NotRequired;
        c->consent_form_available = false;
      } else {
        // An answer the person gave stands until the information is reset.
        if (c->consent_status != ConsentStatus::Obtained) c->consent_status = c->settings.consent;
        c->consent_form_available = c->settings.form_available;
      }
      c->record(AdEventKind::ConsentUpdated, AdSubject::Consent, 0, {},
                fmt::format("{}{}", to_string(c->consent_status), under_age ? " (under the age of consent)" : ""));
    }
    c->post(owner, "consent information result", AdSubject::Consent, 0, [on_done, error] {
      if (on_done) on_done(error);
    });
  });
}

bool ConsentInformation::consent_form_available() const {
  auto core = core_.lock();
  return core && core->consent_form_available;
}

// Reads as Unknown once the core is gone, the same value reset() leaves.
ConsentStatus ConsentInformation::consent_status() const {
  auto core = core_.lock();
  return core ? core->consent_status : ConsentStatus::Unknown;
}

void ConsentInformation::load_consent_form(CallbackOwner owner, FormCallback on_loaded) {
  auto core = core_.lock();
  if (!core) return;
  // The id is taken before the checks, so a failed load uses one up too.
  const int id = core->next_id++;
  core->record(AdEventKind::LoadRequested, AdSubject::ConsentForm, id);
  std::optional<AdError> error;
  // The first failing check gives the reason, and it is fixed here although the caller hears it
  // only after the latency. After reset() that reason is the missing update, even if a form was
  // available before.
  if (core->offline()) {
    error = AdError{std::string(detail::kOfflineError)};
  } else if (!core->consent_info_updated) {
    error = AdError{"The consent information has not been updated yet"};
  } else if (!core->consent_form_available) {
    error = AdError{"No consent form is available"};
  } else if (!core->settings.form_error.empty()) {
    error = AdError{core->settings.form_error};
  }
  std::weak_ptr<detail::AdCore> weak = core;
  core->schedule(core->settings.latency, [weak, id, error, owner = std::move(owner), on_loaded = std::move(on_loaded)] {
    auto c = weak.lock();
    if (!c) return;
    std::shared_ptr<ConsentForm> form;
    if (error) {
      c->record(AdEventKind::LoadFailed, AdSubject::ConsentForm, id, {}, error->message);
    } else {
      form = std::make_shared<ConsentForm>(weak, id);
      c->record(AdEventKind::Loaded, AdSubject::ConsentForm, id);
    }
    // The posted callback shares ownership of the form, which keeps it alive until the caller
    // receives it. On an error the form is null.
    c->post(owner, fmt::format("load result of consent form {}", id), AdSubject::ConsentForm, id,
            [form, error, on_loaded] {
              if (on_loaded) on_loaded(form, error);
            });
  });
}

void ConsentInformation::reset() {
  if (auto core = core_.lock()) {
    core->consent_status = ConsentStatus::Unknown;
    core->consent_info_updated = false;
    core->consent_form_available = false;
    // Starts the count towards an answer afresh, so the person must again dismiss as many forms as
    // the settings ask.
    core->form_dismissals = 0;
  }
}

void ConsentForm::show(CallbackOwner owner, DismissCallback on_dismissed) {
  auto core = core_.lock();
  if (!core) return;
  std::string refused;
  if (state_ != State::Ready) {
    refused = "This consent form has been shown already; load a new one";
  } else if (core->on_screen) {
    const OnScreen other = core->on_screen->on_screen_state();
    refused = fmt::format("The consent form cannot be shown while {} {} is on screen", to_string(other.subject),
                          other.id);
  }
  if (!refused.empty()) {
    core->record(AdEventKind::ShowRefused, AdSubject::ConsentForm, id_, {}, refused);
    core->post(owner, fmt::format("dismissal of consent form {}", id_), AdSubject::ConsentForm, id_,
               [on_dismissed, refused] {
                 if (on_dismissed) on_dismissed(AdError{refused});
               });
    // A refusal leaves state_ alone, so a Ready form turned away because something else was on
    // screen can still be shown later.
    return;
  }
  state_ = State::OnScreen;
  owner_ = std::move(owner);
  on_dismissed_ = std::move(on_dismissed);
  // The core shares ownership while the form is on screen, so the caller may drop its pointer.
  // This needs a form already held by a shared_ptr, as load_consent_form makes it.
  core->on_screen = shared_from_this();
  core->record(AdEventKind::Shown, AdSubject::ConsentForm, id_);
  ends_at_ = core->now() + double(core->settings.form_seconds);
  std::weak_ptr<ConsentForm> self = weak_from_this();
  core->schedule(core->settings.form_seconds, [self] {
    if (auto form = self.lock()) form->dismiss();
  });
}

void ConsentForm::dismiss() {
  // The timer and the viewer both end up here. Whichever comes second finds the state changed and
  // does nothing, so on_dismissed_ is handed over once.
  if (state_ != State::OnScreen) return;
  state_ = State::Dismissed;
  auto core = core_.lock();
  if (!core) return;
  // Frees the screen before the callback is posted, so the callback can show another form without
  // being refused.
  if (core->on_screen.get() == this) core->on_screen.reset();
  // The person answers on the n-th showing; until then they close the form unanswered.
  ++core->form_dismissals;
  // The count is kept in the core and spans forms. With dismissals set to 2, closing the first
  // form leaves Required and closing the second gives Obtained.
  if (core->consent_status == ConsentStatus::Required && core->form_dismissals >= core->settings.dismissals) {
    core->consent_status = ConsentStatus::Obtained;
  }
  core->record(AdEventKind::Closed, AdSubject::ConsentForm, id_, {},
               fmt::format("dismissed, consent {}", to_string(core->consent_status)));
  core->post(*owner_, fmt::format("dismissal of consent form {}", id_), AdSubject::ConsentForm, id_,
             [callback = std::move(on_dismissed_)] {
               if (callback) callback(std::nullopt);
             });
}

OnScreen ConsentForm::on_screen_state() const {
  OnScreen s;
  s.subject = AdSubject::ConsentForm;
  s.id = id_;
  if (auto core = core_.lock()) s.seconds_left = float(std::max(0.0, ends_at_ - core->now()));
  return s;
}

}  // namespace platform
