// The `game` command line, run as a separate process.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Result = testing_support::GameRun;
using testing_support::run_game;

// A path that cannot be opened gives an empty string, not an error.
std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Temp {
  // The process id keeps test programs that run at the same time apart. Tests within one process
  // share the name, so each must remove the folder before the next one starts.
  fs::path dir = fs::temp_directory_path() / ("game-cli-" + std::to_string(::getpid()));
  Temp() { fs::create_directories(dir); }
  ~Temp() { fs::remove_all(dir); }
};

}  // namespace

TEST(GameCli, TwoHeadlessRunsWithTheSameSeedWriteTheSameLog) {
  Temp t;
  const std::string common = " run --headless --seconds 3 --seed 7 --data-dir " + (t.dir / "data").string();
  // Both runs share the seed and data folder; only the log file's name differs.
  Result a = run_game(common + " --log-file " + (t.dir / "a.log").string());
  Result b = run_game(common + " --log-file " + (t.dir / "b.log").string());
  ASSERT_EQ(a.code, 0) << a.out;
  ASSERT_EQ(b.code, 0) << b.out;
  // Three seconds at 60 frames a second make 180 frames.
  EXPECT_NE(a.out.find("run: 180 frames, 3.00 s of game time"), std::string::npos) << a.out;
  const std::string log = read(t.dir / "a.log");
  EXPECT_NE(log.find("info: Scene 'MainMenu' loaded"), std::string::npos) << log;
  EXPECT_EQ(log, read(t.dir / "b.log"));
}

TEST(GameCli, ValidateNamesTheFileAndPointerOfAProblemAndExitsTwo) {
  Temp t;
  const fs::path bad = t.dir / "Broken.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the game reads it.
  std::ofstream(bad) << R"({"format": 1, "objects": [{"id": "a", "components": [{"type": "Transform", "size": 2}]}]})";
  Result r = run_game("validate " + bad.string());
  EXPECT_EQ(r.code, 2);
  // The pointer counts from 0: first object, first component, then the unknown member.
  EXPECT_NE(r.out.find(bad.string() + ":/objects/0/components/0/size: Transform has no field 'size'"), std::string::npos)
      << r.out;
  Result ok = run_game("validate");
  EXPECT_EQ(ok.code, 0) << ok.out;
}

TEST(GameCli, BadArgumentsExitTwo) {
  EXPECT_EQ(run_game("run --no-such-flag").code, 2);
  // The one-frame limit keeps the run short should the scene name be accepted.
  EXPECT_EQ(run_game("run NoSuchScene --frames 1").code, 2);
  EXPECT_EQ(run_game("describe NoSuchType").code, 2);
  Result d = run_game("describe Transform");
  EXPECT_EQ(d.code, 0);
  EXPECT_NE(d.out.find("position"), std::string::npos);
}

// The content guide's scene example is what a newcomer copies first: it must load as written.
TEST(GameCli, TheContentGuidesSceneExampleValidates) {
  const std::string guide = read(fs::path(GAME_SOURCE_DIR) / "docs/content.md");
  const size_t begin = guide.find("```json\n");
  ASSERT_NE(begin, std::string::npos);
  const size_t body = begin + 8;
  const size_t end = guide.find("```", body);
  ASSERT_NE(end, std::string::npos);
  Temp t;
  const fs::path scene = t.dir / "Example.json";
  std::ofstream(scene) << guide.substr(body, end - body);
  Result r = run_game("validate " + scene.string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("1 files checked, 0 problems"), std::string::npos) << r.out;
}

// `validate` takes build-list names and files: a file is looked for from the current folder,
// then inside the content folder; templates only from the content folder's own templates/.
TEST(GameCli, ValidateFindsFilesFromTheCurrentFolderOrInsideTheContentFolder) {
  Temp t;
  const fs::path content = t.dir / "content";
  fs::copy(fs::path(GAME_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  std::ofstream(content / "scenes/Broken.json") << R"({"format": 1, "objects": [{"id": "a", "layer": "Nowhere"}]})";
  std::ofstream(t.dir / "Outside.json") << R"({"format": 1, "objects": []})";  // beside the content folder
  fs::create_directories(t.dir / "templates");
  std::ofstream(t.dir / "templates/crate.json") << R"({"format": 1, "objects": [{"id": "c"}]})";
  struct Case {
    std::string targets;
    int code;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"Level1", 0, "1 files checked, 0 problems"},
      {"scenes/Level1.json", 0, "1 files checked, 0 problems"},  // inside the content folder
      {"content/scenes/Level1.json templates/player.json", 0, "2 files checked, 0 problems"},
      {(content / "scenes/Level2.json").string(), 0, "1 files checked, 0 problems"},
      {"scenes/Broken.json", 2, "scenes/Broken.json:/objects/0/layer: unknown layer 'Nowhere'"},
      {content.string() + "/scenes/Broken.json", 2, "\nscenes/Broken.json:/objects/0/layer: unknown layer"},
      {"scenes/Level9.json", 2,
       "scenes/Level9.json:: no such file, neither from the current folder nor inside the content folder " +
           content.string()},
      {"Outside.json", 0, "1 files checked, 0 problems"},  // from the current folder
      {"scenes/../../Outside.json", 2, "scenes/../../Outside.json:: no such file"},  // leaves the content folder
      {"templates/crate.json", 2,
       "templates/crate.json:: a template is checked by name from " + content.string() + "/templates; this file is "
           "outside it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targets);
    const std::string from_temp = "cd " + t.dir.string() + " &&";  // the current folder for the run
    const Result r = run_game("--content " + content.string() + " validate " + c.targets, from_temp);
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(("\n" + r.out).find(c.out), std::string::npos) << r.out;
  }
}

// `--seconds` counts game time, which stands still while the game is paused: a headless run
// ends when a pause is left that nothing more in the input script can end, and waits for one
// that a later frame of the script does end. (`timeout` turns a run that never ends into a
// failure rather than a hung suite.)
TEST(GameCli, AHeadlessRunEndsWhenNothingLeftInTheScriptCanEndAPause) {
  struct Case {
    const char* what;
    const char* events;
    bool ends_early;
  };
  const Case cases[] = {
      {"a pause and nothing after it", R"({"frame": 30, "tap": "p"})", true},
      {"a resume at a game time, which a pause never reaches", R"({"frame": 30, "tap": "p"}, {"at": 1.5, "tap": "p"})",
       true},
      {"a resume some frames later", R"({"frame": 30, "tap": "p"}, {"frame": 90, "tap": "p"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Temp t;
    const fs::path script = t.dir / "pause.json";
    std::ofstream(script) << R"({"format": 1, "events": [)" << c.events << "]}";
    const Result r = run_game("run Level1 --headless --seconds 2 --input " + script.string() + " --data-dir " +
                                  (t.dir / "data").string(),
                              "timeout 120 env -u DISPLAY");
    ASSERT_EQ(r.code, 0) << r.out;
    const bool told = r.out.find("warning: Headless run: the game is paused and the input script has nothing left "
                                 "that could resume it; the run ends at 0.50 s of game time of the 2 asked for") !=
                      std::string::npos;
    EXPECT_EQ(told, c.ends_early) << r.out;
    EXPECT_NE(r.out.find(c.ends_early ? "0.50 s of game time" : "2.00 s of game time"), std::string::npos) << r.out;
  }
}
