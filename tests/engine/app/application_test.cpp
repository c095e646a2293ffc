/*
 * Checks what the application object offers a game: quitting, the frame rate, opening links,
 * network reachability and device memory. A link passed to open_link is logged and recorded first;
 * only with open_links on does an http or https link go on to an opener, which runs as its own
 * process. Tests therefore call wait_for_link_openers before they look at what an opener did.
 * Reachability and memory come from the system unless overridden, and the functions that work them
 * out are also fed made-up input, so those results do not depend on the machine.
 */
#include "engine/app/application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../io/temp_folder.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// A stand-in desktop opener that writes each argument it gets on a line of its own, so a
// test sees exactly the argument vector (a shell would have split or run parts of it).
std::filesystem::path make_recording_opener(const TempFolder& tmp) {
  const auto script = tmp / "opener";
  // The output goes beside the script itself, found through $0, so the working directory does not
  // matter. Appending lets several openers add to one file.
  write_text(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/opened\"\n");
  ::chmod(script.c_str(), 0755);
  return script;
}

TEST(Application, BasicsAndQuit) {
  Application app("com.example.nightwatch");
  EXPECT_EQ(app.identifier(), "com.example.nightwatch");
  // -1 is the value before any rate is set.
  EXPECT_EQ(app.target_frame_rate(), -1);
  app.set_target_frame_rate(60);
  EXPECT_EQ(app.target_frame_rate(), 60);
  EXPECT_FALSE(app.quit_requested());
  // quit only records the request; the caller goes on running and has to look at quit_requested.
  app.quit();
  EXPECT_TRUE(app.quit_requested());
}

TEST(Application, OpenLinkIsLoggedAndRecordedButNotHandedOnWhenDisabled) {
  TempFolder tmp;
  // With no options given, opening links is off.
  Application app("game");
  app.set_link_opener(make_recording_opener(tmp).string());
  // Capturing starts just before the links are opened, so the count of two lines below covers
  // nothing else.
  LogCapture log;
  app.open_link("market://details?id=game");
  app.open_link("https://example.com/more");
  // An opener started by mistake gets time to write its file, so the check that none exists cannot
  // pass too early.
  app.wait_for_link_openers();
  EXPECT_EQ(app.opened_links(), (std::vector<std::string>{"market://details?id=game", "https://example.com/more"}));
  EXPECT_TRUE(log.contains("Open link: market://details?id=game"));
  EXPECT_TRUE(log.contains("Open link: https://example.com/more"));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(tmp / "opened"));
}

TEST(Application, EnabledHandsOnlyWebLinksToTheOpenerAsOneArgument) {
  TempFolder tmp;
  Application app("game", {.open_links = true, .offline = false, .device_memory_mb = std::nullopt});
  app.set_link_opener(make_recording_opener(tmp).string());
  // A shell would split or run parts of this text. It holds no plain space, since a link with a
  // space is refused before it gets to the opener.
  const std::string tricky = "https://example.com/?q=a;touch${IFS}pwned&x=$(touch${IFS}pwned)|`touch${IFS}pwned`";
  LogCapture log;
  app.open_link(tricky);
  // The scheme is matched without regard to case, and the link is passed on as written.
  app.open_link("HTTP://EXAMPLE.COM/");
  app.open_link("market://details?id=game");
  app.open_link("file:///etc/passwd");
  app.open_link("https://example.com/with space");
  app.wait_for_link_openers();
  // The two openers run side by side, so their lines may land in either order.
  const std::string opened = read_text(tmp / "opened");
  // The file holds these two lines and nothing more, which also shows that the other three links
  // were held back.
  EXPECT_TRUE(opened == tricky + "\nHTTP://EXAMPLE.COM/\n" || opened == "HTTP://EXAMPLE.COM/\n" + tricky + "\n")
      << opened;
  EXPECT_FALSE(std::filesystem::exists(tmp / "pwned"));
  EXPECT_EQ(app.opened_links().size(), 5u);  // all recorded
  EXPECT_TRUE(log.contains("Open link: market://details?id=game"));
  EXPECT_TRUE(log.contains_substring("'file:///etc/passwd' is not handed to the desktop: not an http or https link"));
  EXPECT_TRUE(log.contains_substring("'https://example.com/with space' is not handed to the desktop: it contains"));
  // A refused link is logged below warning level.
  EXPECT_EQ(log.count_level(LogLevel::Warning), 0);
}

TEST(Application, OpenerFailuresAreLoggedAndIgnored) {
  TempFolder tmp;
  Application app("game", {.open_links = true, .offline = false, .device_memory_mb = std::nullopt});
  LogCapture log;
  app.set_link_opener((tmp / "no-such-opener").string());
  app.open_link("https://example.com/a");
  // A program that cannot be started is reported by open_link itself, so no wait is needed here.
  EXPECT_TRUE(log.contains_substring("could not start")) << log.lines().back().text;

  // "false" is a standard command that does nothing but exit with status 1. This failure is known
  // only once the process has ended, hence the wait before the check.
  app.set_link_opener("false");
  app.open_link("https://example.com/b");
  app.wait_for_link_openers();
  EXPECT_TRUE(log.contains("Open link: 'false' failed for 'https://example.com/b' (exit status 1)"));
  EXPECT_EQ(app.opened_links().size(), 2u);
}

TEST(Application, OfflineForcesNoReachability) {
  Application app("game", {.open_links = false, .offline = true, .device_memory_mb = std::nullopt});
  EXPECT_EQ(app.internet_reachability(), NetworkReachability::NotReachable);
  app.set_offline(false);
  // The machine may or may not have a network, so the result is compared with the same calculation
  // and not with a fixed value.
  EXPECT_EQ(app.internet_reachability(), reachability_of(system_network_interfaces()));
}

TEST(Application, ReachabilityNeedsAnUpInterfaceWithARoutableAddress) {
  struct Row {
    const char* name;
    std::vector<NetworkInterface> interfaces;
    NetworkReachability expected;
  };
  // After the name come the flags: up, loopback, has a routable address.
  const NetworkInterface lo{"lo", true, true, false};
  const std::vector<Row> rows = {
      {"none", {}, NetworkReachability::NotReachable},
      {"loopback only", {lo}, NetworkReachability::NotReachable},
      {"ethernet up", {lo, {"eth0", true, false, true}}, NetworkReachability::ReachableViaLocalArea},
      {"ethernet down", {lo, {"eth0", false, false, true}}, NetworkReachability::NotReachable},
      {"up, link-local only", {lo, {"wlan0", true, false, false}}, NetworkReachability::NotReachable},
  };
  for (const Row& row : rows) EXPECT_EQ(reachability_of(row.interfaces), row.expected) << row.name;
  // The machine's own loopback is found and never counts.
  for (const NetworkInterface& i : system_network_interfaces()) {
    // A machine without a loopback interface passes with nothing checked.
    if (i.loopback) {
      EXPECT_FALSE(i.has_routable_address) << i.name;
    }
  }
}

TEST(Application, DeviceMemoryIsTheSystemsUnlessOverridden) {
  Application app("game");
  const std::int32_t real = app.device_memory_mb();
  EXPECT_GT(real, 0);
  EXPECT_EQ(real, system_memory_mb());
  // Where this file is missing or empty the comparison is skipped.
  if (auto text = read_text("/proc/meminfo"); !text.empty()) {
    // sysconf and the kernel's own count agree to within rounding.
    EXPECT_NEAR(real, parse_meminfo_total_mb(text).value_or(-1), 1);
  }
  app.set_device_memory_mb(1500);
  EXPECT_EQ(app.device_memory_mb(), 1500);
  Application small("game", {.open_links = false, .offline = false, .device_memory_mb = -1});  // reported as given, even nonsense
  EXPECT_EQ(small.device_memory_mb(), -1);
  // An empty optional removes the override, whereas -1 above counts as a value.
  app.set_device_memory_mb(std::nullopt);
  EXPECT_EQ(app.device_memory_mb(), real);
}

TEST(Application, MeminfoParsing) {
  // Kilobytes are divided by 1024 and rounded down: 8048576 / 1024 = 7859.94 gives 7859.
  EXPECT_EQ(parse_meminfo_total_mb("MemTotal:        8048576 kB\nMemFree: 1 kB\n"), 7859);
  // The entry is found on a later line too, and without a closing newline.
  EXPECT_EQ(parse_meminfo_total_mb("MemFree: 1 kB\nMemTotal: 2048 kB"), 2);
  // About 9.8e10 MB does not fit in 32 bits, so the result is capped and does not wrap round.
  EXPECT_EQ(parse_meminfo_total_mb("MemTotal: 99999999999999 kB\n"), std::numeric_limits<std::int32_t>::max());
  // A missing entry, a value that is no number and a unit other than kB each give no value, so a
  // caller cannot take them for a size of zero.
  EXPECT_EQ(parse_meminfo_total_mb("MemFree: 1 kB\n"), std::nullopt);
  EXPECT_EQ(parse_meminfo_total_mb("MemTotal: lots\n"), std::nullopt);
  EXPECT_EQ(parse_meminfo_total_mb("MemTotal: 2048 MB\n"), std::nullopt);
}

}  // namespace
}  // namespace engine
