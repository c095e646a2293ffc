// The bench's short table: frame cost per NPC count with its sections, then the single
// figures, each beside the number it must beat.
#include <fmt/format.h>

#include "bench/command/bench.h"

namespace bench {

namespace {

// Anything that is not a number, including the null that field() returns, becomes 0.0. Calling
// get<double>() on a null or a string would throw, so the table's optional figures are read
// through here.
double num(const nlohmann::ordered_json& v) { return v.is_number() ? v.get<double>() : 0.0; }

// A figure the run did not write (an older JSON, a failed set-up) reads as null, never as a
// look-up of a missing key, which the JSON library leaves undefined.
const nlohmann::ordered_json& field(const nlohmann::ordered_json& j, const char* key) {
  // Static, so the reference handed back for a missing key outlives the call. A
  // default-constructed JSON value is null, which has size 0, so a loop bounded by its size runs
  // zero times.
  static const nlohmann::ordered_json kMissing;
  const auto it = j.find(key);
  return it == j.end() ? kMissing : *it;
}

// "what: the first problem (and n more)", when `errors` lists any.
void add_failure(std::vector<std::string>& out, const std::string& what, const nlohmann::ordered_json& errors) {
  // The null that field() gives for a missing list is not an array, so it adds nothing, just like
  // an empty list.
  if (!errors.is_array() || errors.empty()) return;
  std::string line = what + ": " + errors[0].get<std::string>();
  // Only the first problem is spelled out. With three errors the line ends in "(and 2 more)".
  if (errors.size() > 1) line += fmt::format(" (and {} more)", errors.size() - 1);
  out.push_back(std::move(line));
}

}  // namespace

// Gives one line per failed set-up: first the main arena's counts, then the patrol's, the agents
// comparison and the demo levels. An empty result means that no set-up error was recorded.
// bench_table() prints these lines at its end.
std::vector<std::string> bench_failures(const nlohmann::ordered_json& j) {
  std::vector<std::string> out;
  const auto& counts = field(j, "npc_counts");
  // The two branches differ in value category, so the result is a temporary copy, which the const
  // reference keeps alive until the function returns.
  const auto& by_count = j.contains("setup_errors") ? field(j, "setup_errors") : nlohmann::ordered_json::array();
  // Errors pair with NPC counts by index, and the loop stops at the shorter list, so neither is
  // read past its end.
  for (size_t i = 0; i < counts.size() && i < by_count.size(); ++i) {
    add_failure(out, fmt::format("{} NPCs", counts[i].get<int>()), by_count[i]);
  }
  if (j.contains("patrol") && field(j, "patrol").contains("setup_errors")) {
    const auto& patrol = field(j, "patrol");
    for (size_t i = 0; i < patrol["npc_counts"].size() && i < patrol["setup_errors"].size(); ++i) {
      add_failure(out, fmt::format("{} NPCs patrolling", patrol["npc_counts"][i].get<int>()), patrol["setup_errors"][i]);
    }
  }
  if (j.contains("agents_setup_errors")) add_failure(out, "agents compared with the crowd", field(j, "agents_setup_errors"));
  if (j.contains("demo_setup_errors")) add_failure(out, "demo levels", field(j, "demo_setup_errors"));
  return out;
}

namespace {

// One arena's rows: frame cost, its sections, and what the NPCs did per game second.
std::string count_rows(const nlohmann::ordered_json& j) {
  // The widths here must stay equal to those of the row format below, column by column, or the
  // headings drift off their figures.
  std::string out =
      fmt::format("{:>6} {:>9} {:>9} {:>9} {:>9} {:>9} {:>9} {:>9} {:>7} {:>10} {:>8} {:>8} {:>7} {:>9} {:>9}\n", "NPCs",
                  "ms/frame", "p99", "physics", "nav", "routines", "comps", "anim", "alive", "neighbours", "shots/s",
                  "paths/s", "moving", "nav ns", "phys ns");
  const auto& counts = field(j, "npc_counts");
  const auto& phases = field(j, "phase_ms");
  const auto& setup_errors = j.contains("setup_errors") ? field(j, "setup_errors") : nlohmann::ordered_json::array();
  // For columns that may be absent: a missing key or a short array gives 0.0. contains() has to
  // come first, because operator[] on a const object needs the key to exist.
  auto at = [&](const char* key, size_t i) { return j.contains(key) && i < j[key].size() ? num(j[key][i]) : 0.0; };
  for (size_t i = 0; i < counts.size(); ++i) {
    // A count with recorded errors gets a note instead of figures, and the continue keeps its
    // entries in the other arrays from being read.
    if (i < setup_errors.size() && !setup_errors[i].empty()) {
      out += fmt::format("{:>6} not measured: its set-up failed (see below)\n", counts[i].get<int>());
      continue;
    }
    // The animation is a share of the components' time: "anim" is its own pass, timed apart.
    const double anim = phases.contains("animation") && i < phases["animation"].size() ? num(phases["animation"][i]) : 0.0;
    // Per moving NPC, in ns; a count where none moved shows a dash.
    auto per_moving = [&](const char* key) -> std::string {
      if (!j.contains(key) || i >= j[key].size() || !j[key][i].is_number()) return "-";
      return fmt::format("{:.0f}", num(j[key][i]));
    };
    // The columns indexed directly with [i] need an entry for each count that reaches this point;
    // only those going through at(), per_moving() and the anim check tolerate a gap.
    out += fmt::format("{:>6} {:>9.3f} {:>9.3f} {:>9.3f} {:>9.3f} {:>9.3f} {:>9.3f} {:>9.3f} {:>7} {:>10.1f} {:>8.1f} {:>8.1f} {:>7.0f} {:>9} {:>9}\n",
                       counts[i].get<int>(), num(field(j, "ms_per_frame_mean")[i]), num(field(j, "ms_per_frame_p99")[i]),
                       num(phases["physics"][i]), num(phases["navigation"][i]), num(phases["routines"][i]),
                       num(phases["components"][i]), anim, field(j, "alive_at_end")[i].get<int>(),
                       num(field(j, "neighbours_within_30m")[i]), at("shots_per_s", i), at("path_searches_per_s", i),
                       at("moving_npcs", i), per_moving("nav_ns_per_moving_agent"),
                       per_moving("physics_ns_per_moving_npc"));
  }
  return out;
}

}  // namespace

std::string bench_table(const nlohmann::ordered_json& j) {
  std::string out = "fight arena\n" + count_rows(j);
  // The patrol object uses the same keys as the top level, so count_rows() serves both arenas.
  if (j.contains("patrol") && field(j, "patrol").contains("npc_counts")) out += "\npatrol arena\n" + count_rows(field(j, "patrol"));
  const auto& counts = field(j, "npc_counts");
  const auto& mean = field(j, "ms_per_frame_mean");
  // Mean frame cost at a NPCs divided by that at b. With 2.0 ms at 1000 and 0.25 ms at 100,
  // ratio(1000, 100) gives "8.00". If either count was not run, or b's mean is zero, it gives
  // "n/a" and nothing is divided by zero.
  auto ratio = [&](int a, int b) -> std::string {
    for (size_t i = 0; i < counts.size(); ++i) {
      for (size_t k = 0; k < counts.size(); ++k) {
        if (counts[i] == a && counts[k] == b && num(mean[k]) > 0) return fmt::format("{:.2f}", num(mean[i]) / num(mean[k]));
      }
    }
    return "n/a";
  };
  auto at = [&](int n) -> std::string {
    for (size_t i = 0; i < counts.size(); ++i) {
      if (counts[i] == n) return fmt::format("{:.3f} ms", num(mean[i]));
    }
    return "n/a";
  };
  const double naive = num(field(j, "registry_naive_us")), indexed = num(field(j, "registry_indexed_us"));
  out += "\n";
  // The limits in brackets are plain text for the reader; nothing here compares a figure with
  // them.
  out += fmt::format("cost 1000 / 100 NPCs            {:>12}   (at most 11)\n", ratio(1000, 100));
  out += fmt::format("cost 5000 / 1000 NPCs           {:>12}   (at most 6)\n", ratio(5000, 1000));
  out += fmt::format("frame at 1000 NPCs              {:>12}   (at most 2 ms)\n", at(1000));
  // A scan of 50 us against an index of 2 us prints 25.0x. An index time of zero or a missing one
  // prints 0.0x.
  out += fmt::format("registry search, scan / index   {:>9.3f} us / {:.3f} us = {:.1f}x   (at least 20x)\n", naive,
                     indexed, indexed > 0 ? naive / indexed : 0.0);
  out += fmt::format("agents / crowd                  {:>9.3f} ms / {:.3f} ms per frame ({:.3f} ms without avoidance), {} agents\n",
                     num(field(j, "agents_ms_per_frame")), num(field(j, "crowd_ms_per_frame")),
                     num(field(j, "crowd_without_avoidance_ms_per_frame")), field(j, "agents_compared").get<int>());
  out += fmt::format("bytes per NPC                   {:>12.0f}   (under 16384)\n", num(field(j, "bytes_per_npc")));
  // The load times sit inside this block too, so without a numeric headless_speedup they are left
  // out as well.
  if (field(j, "headless_speedup").is_number()) {
    out += fmt::format("headless speed-up ({})   {:>8.0f}x   (at least 1000; {:.0f}x with the frame that loads the next level)\n",
                       field(j, "headless_level").get<std::string>(), num(field(j, "headless_speedup")),
                       num(field(j, "headless_speedup_with_exit_frame")));
    for (const auto& [level, ms] : field(j, "load_ms").items()) {
      // The first-load time is optional per level, and the extra text is added only for levels
      // that have one.
      const bool first = j.contains("first_load_ms") && j["first_load_ms"].contains(level);
      out += fmt::format("load {:<26} {:>9.1f} ms   (under 50{})\n", level, num(ms),
                         first ? fmt::format("; {:.1f} ms the first time, reading its models",
                                             num(j["first_load_ms"][level]))
                               : std::string());
    }
  }
  out += fmt::format("bench took {:.1f} s\n", num(field(j, "bench_seconds")));
  // Kept last because the "see below" note in count_rows() points here.
  const std::vector<std::string> failures = bench_failures(j);
  if (!failures.empty()) {
    out += "\nFAILED: a set-up went wrong, so the figures it gave measure nothing:\n";
    for (const std::string& f : failures) out += "  " + f + "\n";
  }
  return out;
}

}  // namespace bench
