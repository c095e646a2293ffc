// The death-and-revive flow under every advert fault the simulator can make: a load that
// fails or comes too late, a reward that comes after the countdown, after the reload, twice or
// never, a show before the load, no network. Whatever happens, each shown advert pays at most
// one revive, only in the scene that showed it, and the level either revives or restarts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/ads/ad_manager.h"
#include "game/player/revive_level.h"
#include "platform/ads/adverts.h"

namespace game {
namespace {

using testing::ReviveGame;
using AdEventKind = platform::AdEventKind;
using AdSubject = platform::AdSubject;

enum class Outcome { Revives, Restarts };

struct FaultCase {
  std::string name;
  std::string ads;              // the simulator's settings
  std::vector<double> clicks;   // revive button clicks, seconds after the death
  Outcome outcome;
  bool unreachable = false;     // the device has no network at all
  bool die_after_reload = false;  // the restarted level's player dies at once too
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Watches every frame: which scene showed each advert, and each revive that took place.
struct Watch {
  std::map<int, uint64_t> shown_in;  // rewarded advert -> load generation that showed it
  std::map<int, int> revives;        // rewarded advert -> revives it paid for
  int revives_in_other_scenes = 0;
  int unpaid_revives = 0;            // revives no reward arrived for
  size_t seen_events = 0;
  bool panel_was_open = false;
};

void watch_frame(ReviveGame& g, Watch& w) {
  const uint64_t generation = g.scenes().load_generation();
  std::set<int> rewarded_now;  // adverts whose reward arrived in this frame
  const auto& history = g.net().history();
  for (; w.seen_events < history.size(); ++w.seen_events) {
    const platform::AdEvent& e = history[w.seen_events];
    if (e.subject != AdSubject::Rewarded) continue;
    if (e.kind == AdEventKind::Shown) w.shown_in[e.id] = generation;
    if (e.kind == AdEventKind::Rewarded) rewarded_now.insert(e.id);
  }
  PlayerRevive* revive = PlayerRevive::PlayerReviveComponent.get();
  const bool open = revive && revive->timerIsRunning;
  // A revive closes the panel and gives back its hit points; a restart leaves the player dead.
  if (w.panel_was_open && !open && revive && revive->FPSPlayerComponent &&
      revive->FPSPlayerComponent->hitPoints == revive->PlayerHitPoints) {
    if (rewarded_now.empty()) ++w.unpaid_revives;
    for (int advert : rewarded_now) {
      ++w.revives[advert];
      if (w.shown_in.count(advert) == 0 || w.shown_in[advert] != generation) ++w.revives_in_other_scenes;
    }
  }
  w.panel_was_open = open;
}

class AdvertFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AdvertFaults, EachShownAdvertPaysAtMostOnceInItsOwnSceneAndTheLevelRevivesOrRestarts) {
  const FaultCase& c = GetParam();
  ReviveGame g(c.ads);
  g.enter_level();
  if (c.unreachable) g.app().force_reachability(engine::NetworkReachability::NotReachable);
  const uint64_t level = g.scenes().load_generation();
  const double died = g.die();
  Watch w;
  watch_frame(g, w);

  std::string script = R"({"format": 1, "events": [)";
  for (size_t i = 0; i < c.clicks.size(); ++i) {
    script += (i ? ", " : "") + std::string(R"({"at": )") + std::to_string(died + c.clicks[i]) +
              R"(, "click": "Overlay/GameOver/Revive"})";
  }
  g.play_script(script + "]}");

  bool died_again = false;
  while (g.now() < died + 30) {
    g.frame();
    watch_frame(g, w);
    if (c.die_after_reload && !died_again && g.scenes().load_generation() > level) {
      g.die();
      died_again = true;
      ASSERT_TRUE(g.panel_open()) << "the restarted level offers its own revive";
      watch_frame(g, w);
    }
  }

  for (const auto& [advert, n] : w.revives) EXPECT_LE(n, 1) << "revives paid by advert " << advert;
  EXPECT_EQ(w.revives_in_other_scenes, 0);
  EXPECT_EQ(w.unpaid_revives, 0);
  int revives = 0;
  for (const auto& [advert, n] : w.revives) revives += n;
  EXPECT_LE(revives, g.net().count(AdEventKind::Shown, AdSubject::Rewarded));

  // The level came out of the death one way or the other, and nothing is left hanging.
  if (c.outcome == Outcome::Revives) {
    EXPECT_EQ(revives, 1);
    EXPECT_EQ(g.scenes().load_generation(), level) << "a revived level does not restart";
  } else {
    EXPECT_EQ(revives, 0);
    EXPECT_GT(g.scenes().load_generation(), level) << "the level restarted";
  }
  EXPECT_FALSE(g.kit().dead);
  EXPECT_FALSE(g.panel_open());
  EXPECT_FALSE(g.revive().timerIsRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdvertFaults,
    ::testing::Values(
        FaultCase{"NoFault", "", {1}, Outcome::Revives},
        FaultCase{"LoadFails", "fill=0", {1}, Outcome::Restarts},
        // The advert the level asked for on its start comes after the countdown has run out.
        FaultCase{"LoadSlowerThanTheCountdown", "latency=12", {1, 8}, Outcome::Restarts},
        // Not loaded at the first click; the second one, after the load, shows it.
        FaultCase{"ShowBeforeTheLoad", "latency=2.5", {0.5, 3}, Outcome::Revives},
        FaultCase{"RewardAfterTheCountdownEnded", "rewarded_s=3,reward_delay=6.5", {1}, Outcome::Restarts},
        FaultCase{"RewardAfterTheReload", "rewarded_s=3,reward_delay=9", {1}, Outcome::Restarts},
        FaultCase{"RewardAfterTheReloadWithItsPanelOpen", "rewarded_s=3,reward_delay=9", {1}, Outcome::Restarts,
                  false, true},
        FaultCase{"RewardTwice", "rewards=2", {1}, Outcome::Revives},
        FaultCase{"RewardNever", "rewards=0", {1}, Outcome::Restarts},
        FaultCase{"AdvertNeverClosesAndNeverPays", "rewards=0,auto_close=0", {1}, Outcome::Restarts},
        FaultCase{"NoNetworkForAdverts", "offline=1", {1}, Outcome::Restarts},
        FaultCase{"NoNetworkAtAll", "", {1}, Outcome::Restarts, true}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace game
