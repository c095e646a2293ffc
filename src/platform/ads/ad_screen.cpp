/*
 * Shows whatever the advert network has on screen as a modal screen of the viewer. Two callbacks
 * without state go into one hook: the first builds the screen from the network's current state, or
 * returns nullopt when there is nothing to show, and the second passes the close button back. Both
 * look the network up in the world at every call, so no pointer to it is kept.
 */
#include "platform/ads/ad_screen.h"

#include "engine/viewer/viewer_hooks.h"
#include "platform/ads/ad_network.h"

namespace platform {
namespace {

std::string title_of(AdSubject subject) {
  switch (subject) {
    case AdSubject::Interstitial: return "Advertisement";
    case AdSubject::Rewarded: return "Rewarded advertisement";
    case AdSubject::Consent:
    case AdSubject::ConsentForm: return "Your privacy";
    case AdSubject::Network:
    case AdSubject::Banner: break;
  }
  return "Advertisement";
}

}  // namespace

void show_adverts_in_viewer(engine::World& world) {
  engine::ModalHook hook;
  hook.screen = [](engine::World& w) -> std::optional<engine::ModalScreen> {
    const AdNetwork* net = w.find_service<AdNetwork>();
    if (!net) return std::nullopt;
    const std::optional<OnScreen> shown = net->on_screen();
    if (!shown) return std::nullopt;
    engine::ModalScreen screen;
    screen.title = title_of(shown->subject);
    screen.body = shown->unit_id.empty() ? "This game asks for your consent to personalised adverts."
                                         : "A simulated advert (" + shown->unit_id + ")";
    if (!shown->finished) screen.countdown = shown->seconds_left;
    screen.can_close = true;  // closing early forfeits a reward, as on a phone
    // Only an unfinished rewarded advert says "Skip"; once watched to its end it says "Close".
    screen.close_label = shown->finished || shown->subject != AdSubject::Rewarded ? "Close" : "Skip";
    return screen;
  };
  hook.close = [](engine::World& w) {
    if (AdNetwork* net = w.find_service<AdNetwork>()) net->close_on_screen();
  };
  engine::ViewerHooks::install(world).set_modal(std::move(hook));
}

}  // namespace platform
