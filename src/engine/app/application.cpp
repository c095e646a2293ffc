/*
 * Answers the game's questions about its host and hands links to the desktop. Reachability and
 * memory are asked of the system on each call unless an option or a forced value stands in, and
 * the judging and parsing steps take plain data, so they can run without the system. A link is
 * logged and recorded, checked for scheme and characters, then given to a child process whose pid
 * stays in openers_ until waitpid collects it. Collection happens at the next link, in the
 * destructor and on an explicit wait; of these, the explicit wait alone blocks.
 */
#include "engine/app/application.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"

extern char** environ;

namespace engine {
namespace {

// Caps only the upper end, so callers pass values that are not negative; 3000000000 becomes
// 2147483647 instead of wrapping.
std::int32_t clamp_to_int32(std::int64_t mb) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(mb, std::numeric_limits<std::int32_t>::max()));
}

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Why a link is not handed to the desktop, or empty when it may be. Only web links go:
// other schemes (file:, a store's scheme) could start arbitrary handlers. Whitespace and
// control characters make no valid link.
std::string_view refusal_of(std::string_view url) {
  if (!starts_with_no_case(url, "http://") && !starts_with_no_case(url, "https://")) {
    return "not an http or https link";
  }
  const bool bad_char = std::any_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
    // characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
  return bad_char ? "it contains whitespace or control characters" : "";
}

// `addr` must not be null. The address is copied into a struct of its own family, which avoids
// reading it through a mistyped or misaligned pointer. Families other than IPv4 and IPv6, such as
// the link-layer entries getifaddrs also lists, count as not routable.
bool is_routable(const sockaddr* addr) {
  if (addr->sa_family == AF_INET) {
    sockaddr_in in{};
    std::memcpy(&in, addr, sizeof in);
    const std::uint32_t a = ntohl(in.sin_addr.s_addr);
    const bool loopback = (a >> 24) == 127;
    const bool link_local = (a >> 16) == 0xA9FE;  // 169.254/16
    return a != 0 && !loopback && !link_local;
  }
  if (addr->sa_family == AF_INET6) {
    sockaddr_in6 in6{};
    std::memcpy(&in6, addr, sizeof in6);
    const std::uint8_t* b = in6.sin6_addr.s6_addr;
    const bool unspecified = std::all_of(b, b + 16, [](std::uint8_t x) { return x == 0; });
    const bool loopback = std::all_of(b, b + 15, [](std::uint8_t x) { return x == 0; }) && b[15] == 1;
    // Ten bits are fixed, so the mask keeps the top two of the second byte: fe80 to febf match,
    // fec0 does not.
    const bool link_local = b[0] == 0xfe && (b[1] & 0xc0) == 0x80;  // fe80::/10
    return !unspecified && !loopback && !link_local;
  }
  return false;
}

std::string describe_status(int status) {
  if (WIFEXITED(status)) return fmt::format("exit status {}", WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return fmt::format("signal {}", WTERMSIG(status));
  return fmt::format("status {}", status);
}

}  // namespace

std::string_view to_string(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrier: return "ReachableViaCarrier";
    case NetworkReachability::ReachableViaLocalArea: return "ReachableViaLocalArea";
  }
  return "NotReachable";
}

NetworkReachability reachability_of(std::span<const NetworkInterface> interfaces) {
  const bool any = std::any_of(interfaces.begin(), interfaces.end(), [](const NetworkInterface& i) {
    return i.up && !i.loopback && i.has_routable_address;
  });
  return any ? NetworkReachability::ReachableViaLocalArea : NetworkReachability::NotReachable;
}

// getifaddrs lists an interface once per address, so entries are merged by name: eth0 with a
// link-local IPv6 and a routable IPv4 address becomes one routable interface. A failed query gives
// an empty list, which reads as not reachable.
std::vector<NetworkInterface> system_network_interfaces() {
  std::vector<NetworkInterface> result;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return result;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    const std::string name = a->ifa_name ? a->ifa_name : "";
    auto it = std::find_if(result.begin(), result.end(), [&](const NetworkInterface& i) { return i.name == name; });
    if (it == result.end()) {
      result.push_back({name, false, false, false});
      it = std::prev(result.end());
    }
    it->up = it->up || ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING));
    it->loopback = it->loopback || (a->ifa_flags & IFF_LOOPBACK);
    // ifa_addr may be null for an interface without an address; its flags still count.
    if (a->ifa_addr && is_routable(a->ifa_addr)) it->has_routable_address = true;
  }
  ::freeifaddrs(list);
  return result;
}

std::optional<std::int32_t> parse_meminfo_total_mb(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemTotal:";
  size_t pos = 0;
  while (pos < meminfo.size()) {
    size_t end = meminfo.find('\n', pos);
    std::string_view line = meminfo.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    // Moves on before the key test, so that `continue` cannot revisit the same line.
    pos = end == std::string_view::npos ? meminfo.size() : end + 1;
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    std::int64_t kb = 0;
    // from_chars skips no blanks itself, hence the loop above. A number too large for 64 bits sets
    // ec and ends in nullopt.
    auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), kb);
    if (ec != std::errc() || kb < 0) return std::nullopt;
    std::string_view unit(rest, static_cast<size_t>(line.data() + line.size() - rest));
    // The match is exact, as the division below relies on kB: "MemTotal: 16384000 kB" gives 16000.
    if (unit != " kB") return std::nullopt;
    return clamp_to_int32(kb / 1024);
  }
  return std::nullopt;
}

std::int32_t system_memory_mb() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0) {
    // Widened before multiplying, since a 32-bit long would overflow: 4194304 pages of 4096 bytes
    // are 16384 MB.
    return clamp_to_int32(static_cast<std::int64_t>(pages) * page_size / (1024 * 1024));
  }
  if (auto text = read_file("/proc/meminfo")) {
    if (auto mb = parse_meminfo_total_mb(*text)) return *mb;
  }
  // Static, so the error is logged once per process however often the size is asked for.
  static bool logged = false;
  if (!logged) {
    logged = true;
    log_error("The system's memory size is unknown (neither sysconf nor /proc/meminfo tells it); reporting 0 MB");
  }
  return 0;
}

Application::Application(std::string identifier, ApplicationOptions options)
    : identifier_(std::move(identifier)), options_(std::move(options)) {}

// Openers still running are left to run; only finished ones are collected.
Application::~Application() { reap_openers(false); }

void Application::open_link(std::string_view url) {
  log_infof("Open link: {}", url);
  // Recorded before any check, so opened_links() also lists links that are refused or come while
  // opening is disabled.
  opened_links_.emplace_back(url);
  reap_openers(false);
  if (!options_.open_links) return;
  if (std::string_view refusal = refusal_of(url); !refusal.empty()) {
    log_infof("Open link: '{}' is not handed to the desktop: {}", url, refusal);
    return;
  }
  spawn_opener(std::string(url));
}

void Application::spawn_opener(const std::string& url) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The opener starts with no blocked signals and SIGPIPE back to its default.
  sigset_t none;
  sigemptyset(&none);
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &pipe_only);
  // The mask and the default set take effect only when their flags are set here.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // argv needs mutable strings, so both are copied; they need to live only until the spawn call
  // returns.
  std::string program = link_opener_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns its error code rather than setting errno, and `pid` is meaningful only on
  // success.
  if (rc != 0) {
    log_warningf("Open link: could not start '{}' for '{}': {}", link_opener_, url,
                 std::error_code(rc, std::generic_category()).message());
    return;
  }
  openers_.push_back({pid, link_opener_, url});
}

// Drops each opener that has ended, warning unless it exited with status 0. If waitpid fails for a
// reason other than EINTR, the entry is dropped silently, as there is no status to describe.
void Application::reap_openers(bool block) {
  std::erase_if(openers_, [&](const Opener& opener) {
    int status = 0;
    pid_t r = 0;
    do {
      r = ::waitpid(opener.pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;  // still running
    if (r == opener.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      log_warningf("Open link: '{}' failed for '{}' ({})", opener.program, opener.url, describe_status(status));
    }
    return true;
  });
}

void Application::wait_for_link_openers() { reap_openers(true); }

NetworkReachability Application::internet_reachability() const {
  // Offline is tested first, so it wins even over a forced reachability.
  if (options_.offline) return NetworkReachability::NotReachable;
  if (forced_reachability_) return *forced_reachability_;
  return reachability_of(system_network_interfaces());
}

std::int32_t Application::device_memory_mb() const {
  return options_.device_memory_mb ? *options_.device_memory_mb : system_memory_mb();
}

}  // namespace engine

namespace engine {

void Application::set_screen(const ScreenInfo& screen) {
  screen_ = screen;
  set_screen_size(screen.width, screen.height);
  // The negated comparison also catches NaN; zero, negative and infinite values likewise fall back
  // to the default of 96.
  if (!(screen_.dpi > 0.0f) || !std::isfinite(screen_.dpi)) screen_.dpi = ScreenInfo{}.dpi;
}

// At least one pixel each way, so a 0 by 0 window is stored as 1 by 1 and ratios of the two stay
// finite.
void Application::set_screen_size(int width, int height) {
  screen_.width = std::max(width, 1);
  screen_.height = std::max(height, 1);
}

}  // namespace engine
