#pragma once
// Application services the game asks of its host: identifier, frame rate, quit, opening
// links, network reachability and device memory. The real values come from the system;
// the command line can force them (--offline, --device-memory-mb) for tests and bots.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/world.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };
std::string_view to_string(NetworkReachability reachability);

// What the command line sets.
struct ApplicationOptions {
  bool open_links = false;                      // --open-links: hand http(s) links to the desktop
  bool offline = false;                         // --offline: report no network
  std::optional<std::int32_t> device_memory_mb;  // --device-memory-mb: reported as given
};

// The screen the game is shown on. Headless runs keep what the command line says; the
// viewer writes its drawable size every frame.
struct ScreenInfo {
  int width = 1280;    // pixels [Limit: >= 1]
  int height = 720;    // pixels [Limit: >= 1]
  float dpi = 96.0f;   // dots per inch [Limit: > 0]
  bool touch = false;  // fingers are the input: the on-screen controls are used
};

// One network interface as the system describes it; the reachability test reads these.
struct NetworkInterface {
  std::string name;
  bool up = false;        // administratively up and running
  bool loopback = false;
  bool has_routable_address = false;  // an IPv4 or IPv6 address that is not loopback or link-local
};
// Reachable via the local area when any interface other than loopback is up with an
// address a packet could be routed from. Desktops cannot tell a carrier link apart.
NetworkReachability reachability_of(std::span<const NetworkInterface> interfaces);
std::vector<NetworkInterface> system_network_interfaces();

// Total memory in MB from the text of /proc/meminfo ("MemTotal: N kB"), or nullopt.
std::optional<std::int32_t> parse_meminfo_total_mb(std::string_view meminfo);
// The system's total memory in MB (sysconf, else /proc/meminfo), 0 when neither tells.
std::int32_t system_memory_mb();

class Application : public WorldService {
 public:
  explicit Application(std::string identifier, ApplicationOptions options = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The package name under which the game is published.
  const std::string& identifier() const { return identifier_; }

  // Frames per second the main loop aims at; 0 or less means the platform's default.
  int target_frame_rate() const { return target_frame_rate_; }
  void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }

  // Asks the main loop to stop after the current frame.
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // Logs "Open link: <url>" and records the link. With opening enabled, an http or https
  // link is handed to the desktop's opener as one argument (never through a shell); a
  // failure there is logged and otherwise ignored.
  void open_link(std::string_view url);
  const std::vector<std::string>& opened_links() const { return opened_links_; }
  void set_open_links(bool enabled) { options_.open_links = enabled; }
  bool open_links_enabled() const { return options_.open_links; }
  // The desktop opener, found on PATH unless it contains a '/'. Default "xdg-open".
  void set_link_opener(std::string program) { link_opener_ = std::move(program); }
  // Waits for started openers to finish and logs the ones that failed (tests, shutdown).
  void wait_for_link_openers();

  NetworkReachability internet_reachability() const;
  void set_offline(bool offline) { options_.offline = offline; }
  // Answers `reachability` instead of asking the system (--offline still wins); tests use it
  // so a run does not depend on the machine's network. nullopt: ask the system again.
  void force_reachability(std::optional<NetworkReachability> reachability) { forced_reachability_ = reachability; }
  bool offline() const { return options_.offline; }

  // Total device memory in MB as the platform reports it, or the override.
  std::int32_t device_memory_mb() const;
  void set_device_memory_mb(std::optional<std::int32_t> mb) { options_.device_memory_mb = mb; }

  const ScreenInfo& screen() const { return screen_; }
  void set_screen(const ScreenInfo& screen);
  void set_screen_size(int width, int height);

 private:
  struct Opener {
    pid_t pid;
    std::string program;
    std::string url;
  };
  void spawn_opener(const std::string& url);
  void reap_openers(bool block);

  std::string identifier_;
  ApplicationOptions options_;
  int target_frame_rate_ = -1;
  bool quit_requested_ = false;
  ScreenInfo screen_;
  std::optional<NetworkReachability> forced_reachability_;
  std::vector<std::string> opened_links_;
  std::string link_opener_ = "xdg-open";
  std::vector<Opener> openers_;  // started, not yet reaped
};

}  // namespace engine
