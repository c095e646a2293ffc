#pragma once
// A world with the simulated advert network, a receiver component for callbacks, and a probe
// that tells whether a callback runs in the frame's first phase (the main-loop queue).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/scene_object.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/adverts.h"
#include "support/test_world.h"

namespace platform::testing {

class AdReceiver : public engine::Component {
  GAME_COMPONENT(AdReceiver)
};

// Remembers the last frame whose input phase ran: a callback that sees an older frame runs
// before the input phase, that is in the main-loop queue.
class PhaseProbe : public engine::WorldService {
 public:
  void sample_input(engine::World& world) override { sampled_frame = world.time().frame; }
  uint64_t sampled_frame = 0;
};

inline AdSettings settings_from(const std::string& text) {
  if (text.empty()) return AdSettings{};
  std::string error;
  auto s = parse_ad_settings(text, &error);
  EXPECT_TRUE(s) << error;
  return s.value_or(AdSettings{});
}

template <typename Ad>
struct LoadResult {
  int calls = 0;
  bool on_main_loop = false;
  std::shared_ptr<Ad> ad;
  std::optional<AdError> error;
};

class AdFixture {
 public:
  explicit AdFixture(const AdSettings& settings = {})
      : net(tw->add_service(std::make_unique<AdNetwork>(tw.world(), settings))),
        probe(tw->add_service(std::make_unique<PhaseProbe>())),
        receiver(tw.make("ads").add_component<AdReceiver>()) {}

  // True when called from the main-loop queue of the frame being run.
  bool on_main_loop() { return tw->time().frame > probe.sampled_frame; }

  template <typename Ad>
  std::shared_ptr<LoadResult<Ad>> load(const std::string& unit = "unit/1") {
    return load<Ad>(CallbackOwner(receiver), unit);
  }
  template <typename Ad>
  std::shared_ptr<LoadResult<Ad>> load(CallbackOwner owner, const std::string& unit = "unit/1") {
    auto result = std::make_shared<LoadResult<Ad>>();
    Ad::load(net, unit, AdRequest{}, std::move(owner), [this, result](std::shared_ptr<Ad> ad, std::optional<AdError> e) {
      ++result->calls;
      result->on_main_loop = on_main_loop();
      result->ad = std::move(ad);
      result->error = std::move(e);
    });
    return result;
  }
  // A loaded advert, after running the frames its load takes.
  template <typename Ad>
  std::shared_ptr<Ad> loaded() {
    auto r = load<Ad>();
    tw.run_for(double(net.settings().latency) + 0.1);
    EXPECT_TRUE(r->ad) << (r->error ? r->error->message : "no answer");
    return r->ad;
  }

  testing_support::TestWorld tw;
  AdNetwork& net;
  PhaseProbe& probe;
  AdReceiver& receiver;
};

}  // namespace platform::testing
