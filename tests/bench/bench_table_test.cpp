// The bench's verdict from its figures: any set-up that logged an error fails the bench, and
// the table says which one and why instead of showing its zeros as timings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/command/bench.h"

namespace {

using Json = nlohmann::ordered_json;

// The figures of a bench over two counts, the second of which could not be set up.
Json figures(const Json& count_errors, const Json& agents_errors, const Json& demo_errors) {
  // Each list runs parallel to npc_counts: index 0 is the 100 NPC bench with believable timings,
  // index 1 the 20000 NPC one whose figures are left at zero. The phase_ms braces turn into a JSON
  // object because every entry is a pair that starts with a string.
  Json j;
  j["npc_counts"] = {100, 20000};
  j["ms_per_frame_mean"] = {0.02, 0.0};
  j["ms_per_frame_p99"] = {0.05, 0.0};
  j["phase_ms"] = {{"physics", {0.0, 0.0}}, {"navigation", {0.0, 0.0}}, {"routines", {0.0, 0.0}},
                   {"components", {0.0, 0.0}}};
  j["alive_at_end"] = {96, 0};
  j["neighbours_within_30m"] = {35.0, 0.0};
  j["agents_compared"] = 20000;
  j["headless_speedup"] = nullptr;
  j["setup_errors"] = count_errors;
  j["agents_setup_errors"] = agents_errors;
  j["demo_setup_errors"] = demo_errors;
  j["bench_seconds"] = 1.0;
  return j;
}

// Kept in one constant so that the errors fed in and the lines expected back can't drift apart.
const std::string kVertices = "Navigation bake: the mesh has 70000 vertices, more than one mesh can hold; raise the cell size";

TEST(BenchVerdict, SoundSetUpsPass) {
  // setup_errors holds one list for each count, so two empty lists mean two sound set-ups. The
  // other two arguments are flat lists of messages.
  const Json j = figures(Json::array({Json::array(), Json::array()}), Json::array(), Json::array());
  EXPECT_TRUE(bench::bench_failures(j).empty());
  EXPECT_EQ(bench::bench_table(j).find("FAILED"), std::string::npos);
}

TEST(BenchVerdict, EachFailedSetUpIsNamedWithItsFirstProblem) {
  // The second count carries two problems: the verdict quotes the first and sums up the other as
  // "(and 1 more)".
  const Json j = figures(Json::array({Json::array(), Json::array({kVertices, "the arena's navmesh did not bake"})}),
                         Json::array({kVertices}), Json::array({"the level 'Level1' does not load"}));
  const std::vector<std::string> expected = {
      "20000 NPCs: " + kVertices + " (and 1 more)",
      "agents compared with the crowd: " + kVertices,
      "demo levels: the level 'Level1' does not load",
  };
  // The vectors are compared whole, so the order counts too: NPC counts first, then the agents,
  // then the demo levels.
  EXPECT_EQ(bench::bench_failures(j), expected);
  const std::string table = bench::bench_table(j);
  EXPECT_NE(table.find("20000 not measured: its set-up failed (see below)"), std::string::npos) << table;
  EXPECT_NE(table.find("FAILED: a set-up went wrong"), std::string::npos) << table;
  // In the table each failure stands on a line of its own, indented by two spaces.
  for (const std::string& line : expected) EXPECT_NE(table.find("  " + line + "\n"), std::string::npos) << line;
  // The sound count keeps its row of figures.
  EXPECT_NE(table.find("   100     0.020"), std::string::npos) << table;
}

TEST(BenchTable, ShowsTheCostPerMovingNpcAndADashWhereNoneMoved) {
  Json j = figures(Json::array({Json::array(), Json::array()}), Json::array(), Json::array());
  // A null marks a count at which nothing moved, where a cost per mover has no meaning. The costs
  // are shown as whole numbers: 612.4 as 612 and 298.6 as 299.
  j["nav_ns_per_moving_agent"] = {612.4, nullptr};
  j["physics_ns_per_moving_npc"] = {298.6, nullptr};
  j["setup_errors"] = Json::array({Json::array(), Json::array()});
  const std::string table = bench::bench_table(j);
  const size_t row = table.find("   100     0.020");
  ASSERT_NE(row, std::string::npos) << table;
  // The row is cut out up to its line end, so a match can't come from another part of the table.
  const std::string first = table.substr(row, table.find('\n', row) - row);
  EXPECT_NE(first.find("      612       299"), std::string::npos) << first;
  const size_t second_row = table.find(" 20000 ");
  ASSERT_NE(second_row, std::string::npos) << table;
  const std::string second = table.substr(second_row, table.find('\n', second_row) - second_row);
  // Both cost columns must show a dash, at the same width as the numbers above them.
  EXPECT_NE(second.find("        -         -"), std::string::npos) << second;
}

}  // namespace
