// `game run --trace` and `--watch` on the real demo: a trace only adds lines (the bot's run
// logs and saves the same with and without it), the same run traces the same, and bad kinds,
// paths and fields are refused before the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using testing_support::run_game;

const std::string kContent = std::string(GAME_SOURCE_DIR) + "/content";

struct Temp {
  fs::path dir = fs::temp_directory_path() / ("game-trace-" + std::to_string(::getpid()));
  Temp() { fs::create_directories(dir); }
  ~Temp() { fs::remove_all(dir); }
};

// Binary mode keeps the bytes as they are on disk, since saved files are compared exactly.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every file under `dir`, by relative path, with its bytes.
std::vector<std::pair<std::string, std::string>> files_of(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // Paths are taken relative to `dir`, so two runs with different data folders can compare
    // equal. Folders themselves are skipped: an extra empty one would not show.
    if (e.is_regular_file()) out.emplace_back(fs::relative(e.path(), dir).string(), read(e.path()));
  }
  // Directory iteration has no specified order; without the sort, equal trees could compare
  // unequal.
  std::sort(out.begin(), out.end());
  return out;
}

// Returns only the output and drops the exit code. Each caller passes its own data folder, so no
// run starts from the saves of an earlier one.
std::string bot_run(const fs::path& data, const std::string& extra) {
  return run_game("run MainMenu --headless --seconds 90 --input " + kContent + "/bot/playthrough.json --data-dir " +
                  data.string() + " " + extra)
      .out;
}

// Drops the lines holding "] trace " and ends each remaining one with a newline, so the result
// matches an untraced log only if that log ends with a newline too.
std::string without_traces(const std::string& log) {
  std::istringstream in(log);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.find("] trace ") == std::string::npos) out += line + "\n";
  }
  return out;
}

TEST(TraceRun, AddsLinesAndChangesNothingElse) {
  Temp temp;
  const std::string plain = bot_run(temp.dir / "plain", "");
  const std::string traced = bot_run(temp.dir / "traced", "--trace all");
  const std::string again = bot_run(temp.dir / "again", "--trace all");
  // The two runs write to different data folders, so this also requires that the output does not
  // mention the folder.
  EXPECT_EQ(traced, again);  // the same run traces the same, byte for byte
  EXPECT_EQ(without_traces(traced), plain);
  EXPECT_EQ(files_of(temp.dir / "traced"), files_of(temp.dir / "plain"));
  for (const char* kind : {"audio", "text", "active", "anim", "tags", "camera"}) {
    EXPECT_THAT(traced, HasSubstr(std::string("] trace ") + kind + ": ")) << kind;
  }
  EXPECT_THAT(traced, HasSubstr(" play 'audio/"));
}

TEST(TraceRun, RefusesBadKindsFieldsAndPathsBeforeTheRun) {
  Temp temp;
  struct Case {
    std::string args;
    std::string says;
  };
  // Each case expects its own message, so a refusal for some other reason does not pass. Misspelt
  // types and fields must also come with the nearest real name.
  for (const Case& c : {
           Case{"--trace audio,noise", "unknown trace kind 'noise' (the kinds are audio, text, active"},
           Case{"--watch 'MainMenu:Transfrom.position'", "no component type 'Transfrom' (did you mean 'Transform'?)"},
           Case{"--watch 'X:Transform.postion'", "Transform has no field 'postion' (did you mean 'position'?)"},
           Case{"--watch 'Nowhere/At/All:Transform.position'", "no object 'Nowhere/At/All' in the start scene"},
       }) {
    // Two frames keep the run short even if the bad argument were accepted.
    const auto r = run_game("run MainMenu --headless --frames 2 --data-dir " + (temp.dir / "d").string() + " " + c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
    EXPECT_THAT(r.out, HasSubstr(c.says)) << c.args;
  }
}

TEST(WatchRun, WritesJsonLines) {
  Temp temp;
  const fs::path file = temp.dir / "watch.jsonl";
  // A first run with the camera trace supplies the object path, so the test does not depend on
  // where the scene keeps its camera.
  const auto list = run_game("run MainMenu --headless --frames 4 --data-dir " + (temp.dir / "d").string() +
                             " --trace camera");
  ASSERT_EQ(list.code, 0) << list.out;
  // The main camera's object, as the trace names it, is a path a watch can take.
  const auto at = list.out.find("trace camera: '");
  // Without this check, a missing trace line would make the offset below wrap round and cut the
  // path from an arbitrary place.
  ASSERT_NE(at, std::string::npos) << list.out;
  const auto from = at + std::string("trace camera: '").size();
  // The path runs from just after the opening quote to the next quote: "trace camera: 'A/B'" gives
  // A/B.
  const std::string path = list.out.substr(from, list.out.find('\'', from) - from);
  const auto r = run_game("run MainMenu --headless --frames 4 --watch-every 2 --data-dir " +
                          (temp.dir / "d").string() + " --watch '" + path + ":Camera.field_of_view' --watch-file " +
                          file.string());
  ASSERT_EQ(r.code, 0) << r.out;
  std::istringstream in(read(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Four frames watched every second one give two lines, for frames 1 and 3.
  ASSERT_EQ(lines.size(), 2u) << read(file);
  EXPECT_THAT(lines[0], HasSubstr("\"frame\":1"));
  EXPECT_THAT(lines[1], HasSubstr("\"frame\":3"));
  // The closing quote and colon tie the match to the end of a JSON key; the value itself is left
  // open.
  EXPECT_THAT(lines[0], HasSubstr(path + ":Camera.field_of_view\":"));
}

}  // namespace
