// Bad input to the `game` command line, run as a separate process: every flag with a wrong
// value type, a number out of range, a missing file, an unknown scene or an excluded partner,
// and one broken file of each content format. Each is refused with a message that names what
// is wrong and where, exit code 2, and no log file written or data folder touched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/temp_folder.h"
#include "support/run_game.h"

namespace fs = std::filesystem;

namespace {

using engine::testing::read_text;
using engine::testing::TempFolder;
using engine::testing::write_text;

using Result = testing_support::GameRun;

// No display, so that a run that got past its checks by mistake could not open a window.
Result run_game(const std::string& args) { return testing_support::run_game(args + " </dev/null", "env -u DISPLAY"); }

// Every file under `dir` with its bytes ("" key: whether the folder exists at all).
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  // Two snapshots are equal only when the same relative paths exist with the same bytes, so an
  // added, removed or rewritten file shows up, and so does a new empty subfolder, through its
  // "(folder)" entry.
  std::map<std::string, std::string> files;
  std::error_code ec;
  // No entry inside the folder has an empty relative path, so this key cannot clash with one. It
  // tells a missing folder ("none") from an existing empty one, which the loop below could not.
  files[""] = fs::is_directory(dir, ec) ? "folder" : "none";
  // Given the error code, the iterator for a missing folder starts at its end instead of throwing,
  // and the loop is skipped.
  for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
    files[fs::relative(e.path(), dir).string()] = e.is_regular_file() ? read_text(e.path()) : "(folder)";
  }
  return files;
}

// The files that differ between two snapshots, by name (the bytes of a whole content folder
// would drown a failure's message).
std::vector<std::string> changed_files(const std::map<std::string, std::string>& before,
                                       const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    if (it == after.end() || it->second != bytes) changed.push_back(name);
  }
  for (const auto& [name, bytes] : after) {
    if (!before.count(name)) changed.push_back(name);
  }
  return changed;
}

class GameBadInput : public ::testing::Test {
 protected:
  GameBadInput() {
    fs::create_directories(data_);
    write_text(data_ / "prefs.json", "{\"entries\": {\"volume\": {\"int\": 3}}, \"format\": 1}\n");
    write_text(data_ / "save-0.json", "not a saved game, and it must stay as it is");
    write_text(tmp_ / "bad-input.json", R"({"format": 1, "events": [{"frame": 1, "tap": "space"}, {"at": -1, "tap": "x"}]})");
    write_text(tmp_ / "a-file", "");
    ::mkfifo((tmp_ / "pipe.json").c_str(), 0600);
    fs::create_directories(tmp_ / "piped-content");
    ::mkfifo((tmp_ / "piped-content/project.json").c_str(), 0600);
  }

  // Runs `game` with the data folder and log file given to `run`, and checks the refusal.
  void expect_refused(const std::string& args, const std::string& message) {
    // All cases share the checks below, so the trace is what tells which command line failed.
    SCOPED_TRACE(args);
    std::error_code ec;
    // Clears a log left by an earlier case, so that one failure does not make the later cases fail
    // too.
    fs::remove(log_, ec);
    // Taken anew for each call: a change made by one case is reported there and not again by those
    // that follow.
    const auto before = snapshot(data_);
    // Given first, so that a flag missing its value at the end stays at the end.
    const bool is_run = args.rfind("run", 0) == 0;
    // A case that brings its own --log-file must not get a second one from here.
    const bool own_log = args.find("--log-file") != std::string::npos;
    // substr(3) drops "run" but keeps the space after it: "run --fps 0" becomes "run --data-dir D
    // --log-file L --fps 0". Arguments that do not begin with "run", such as "types extra" or
    // "--content X validate", are passed as they stand.
    const Result r = run_game(is_run ? "run --data-dir " + data_.string() +
                                           (own_log ? std::string() : " --log-file " + log_.string()) + args.substr(3)
                                     : args);
    EXPECT_EQ(r.code, 2) << r.out;
    // A substring match, so a case may give only the part of the message that matters to it.
    EXPECT_NE(r.out.find(message), std::string::npos) << "expected: " << message << "\ngot: " << r.out;
    EXPECT_EQ(snapshot(data_), before) << "the data folder changed";
    EXPECT_FALSE(fs::exists(log_)) << "a log file was written";
  }

  // Members are initialised in the order of declaration, and the two paths below are built from
  // tmp_, so it has to stay first.
  TempFolder tmp_;
  fs::path data_ = tmp_ / "data";
  fs::path log_ = tmp_ / "run.log";
};

TEST_F(GameBadInput, EveryFlagRefusesBadValuesWithAClearMessageAndChangesNothing) {
  const std::string bad_input = (tmp_ / "bad-input.json").string();
  const std::string missing = (tmp_ / "missing.json").string();
  const std::string folder = tmp_.path().string();
  const std::string under_a_file = (tmp_ / "a-file" / "run.log").string();
  struct Case {
    std::string args, message;
  };
  const std::vector<Case> cases = {
      // unknown flags, commands and arguments
      {"run --no-such-flag", "The following argument was not expected: --no-such-flag"},
      {"run MainMenu Extra", "The following argument was not expected: Extra"},
      {"frobnicate", "unknown command 'frobnicate' (the commands are run, validate, types and describe)"},
      {"types extra", "The following argument was not expected: extra"},
      {"validate --strict", "The following argument was not expected: --strict"},
      // wrong value types and missing values
      {"run --seconds abc", "--seconds: 'abc' is not a number of seconds above 0 up to 10000000"},
      {"run --seconds", "--seconds: 1 required"},
      {"run --frames 1.5", "--frames: '1.5' is not a frame count, a whole number from 1 to 1099511627776"},
      {"run --fps fast", "--fps: 'fast' is not a frame rate from 1 up to 1000"},
      {"run --seed x", "--seed: 'x' is not a seed, a whole number from 0 to 18446744073709551615"},
      {"run --device-memory-mb lots", "--device-memory-mb: 'lots' is not a memory size in MB"},
      {"run --headless=maybe", "Could not convert: --headless = maybe"},
      {"run --open-links=often", "Could not convert: --open-links = often"},
      {"run --ads fill", "--ads: item 1 'fill' is not key=value"},
      {"run --ads latency=soon", "--ads: item 1 'latency=soon': latency takes a number of seconds from 0 to 600"},
      {"--content", "--content: 1 required"},
      // numbers out of range, or beyond what their variable holds
      {"run --seconds 0", "--seconds: '0' is not a number of seconds above 0"},
      {"run --seconds -1", "--seconds: '-1' is not a number of seconds above 0"},
      {"run --seconds 1e9", "--seconds: '1e9' is not a number of seconds above 0 up to 10000000"},
      {"run --frames 0", "--frames: '0' is not a frame count"},
      {"run --frames 9223372036854775808", "--frames: '9223372036854775808' is not a frame count"},
      {"run --fps 0", "--fps: '0' is not a frame rate from 1 up to 1000"},
      {"run --fps 5000", "--fps: '5000' is not a frame rate from 1 up to 1000"},
      {"run --seed -1", "--seed: '-1' is not a seed"},
      {"run --seed 18446744073709551616", "--seed: '18446744073709551616' is not a seed"},
      {"run --device-memory-mb 0", "--device-memory-mb: '0' is not a memory size in MB, a whole number from 1 to 2147483647"},
      {"run --device-memory-mb -512", "--device-memory-mb: '-512' is not a memory size in MB"},
      {"run --device-memory-mb 2147483648", "--device-memory-mb: '2147483648' is not a memory size in MB"},
      {"run --ads dismissals=0", "--ads: item 1 'dismissals=0'"},
      {"run --window abc", "--window: window size 'abc' is not WIDTHxHEIGHT with each side 64..8192"},
      {"run --window 0x0", "--window: window size '0x0' is not WIDTHxHEIGHT with each side 64..8192"},
      {"run --window 99999x720", "--window: window size '99999x720' is not WIDTHxHEIGHT"},
      {"run --screenshot", "--screenshot: 1 required"},
      // missing and unusable files
      {"run --input " + missing, "--input: File does not exist: " + missing},
      {"run --input " + folder, "--input: File is actually a directory: " + folder},
      // a named pipe would block the read forever: it is refused as not a file
      {"run --input " + (tmp_ / "pipe.json").string(),
       "cannot read '" + (tmp_ / "pipe.json").string() + "': it is not a regular file"},
      {"--content " + (tmp_ / "piped-content").string() + " run",
       "cannot read '" + (tmp_ / "piped-content/project.json").string() + "': it is not a regular file"},
      {"run --input " + bad_input, bad_input + ":/events/1/at: must be a number of seconds >= 0, not -1"},
      {"--content " + (tmp_ / "no-content").string() + " run",
       "project.json:: file not found in " + (tmp_ / "no-content").string()},
      {"--content " + (tmp_ / "no-content").string() + " validate",
       "project.json:: file not found in " + (tmp_ / "no-content").string()},
      {"run --frames 1 --log-file " + under_a_file,
       "game run: cannot write the log file '" + under_a_file + "': Failed opening file " + under_a_file +
           " for writing: Not a directory"},
      {"describe", "type is required"},
      // unknown scenes and types
      {"run NoSuchScene", "game run: 'NoSuchScene' is not a scene of the build list (MainMenu, Level1, Level2, Level3)"},
      {"validate NoSuchScene", "scenes/NoSuchScene.json:: file not found"},
      {"describe NoSuchType", "game describe: unknown component type 'NoSuchType' (see `game types`)"},
      // flags that exclude each other
      {"run --seconds 1 --frames 1", "--seconds excludes --frames"},
      {"run --frames 1 --seconds 1", "--seconds excludes --frames"},
      {"run --headless --screenshot " + (tmp_ / "shot.png").string(), "--headless excludes --screenshot"},
      {"run --headless --window 800x600", "--headless excludes --window"},
      {"run --headless --debug-overlay", "--headless excludes --debug-overlay"},
  };
  for (const Case& c : cases) expect_refused(c.args, c.message);
}

// A data folder that is a file, or lies under one, could keep nothing: the run is refused before
// it starts, and the file keeps its bytes. The default folder is checked alike.
TEST_F(GameBadInput, ADataFolderThatIsAFileIsRefusedAndTheFileLeftAsItIs) {
  const fs::path file = tmp_ / "xdg/com.nightwatch.horror";  // the default folder's place, taken
  fs::create_directories(file.parent_path());
  write_text(file, "the player's notes");
  struct Case {
    std::string args, message;
  };
  const std::vector<Case> cases = {
      {"--data-dir " + file.string(), "game run: --data-dir: '" + file.string() + "' is a file, not a folder"},
      {"--data-dir " + file.string() + "/data",
       "game run: --data-dir: '" + file.string() + "/data' cannot be made: '" + file.string() + "' is a file"},
      {"", "game run: the data folder: '" + file.string() + "' is a file, not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = testing_support::run_game(
        "run --frames 1 " + c.args + " --log-file " + log_.string() + " </dev/null",
        "env -u DISPLAY XDG_DATA_HOME=" + file.parent_path().string());
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << "expected: " << c.message << "\ngot: " << r.out;
    EXPECT_EQ(read_text(file), "the player's notes");
    EXPECT_FALSE(fs::exists(log_)) << "a log file was written";
  }
}

// The log may not be written over a file the game keeps or reads, whatever the path's spelling:
// the run is refused before it writes, and every file stays as it was.
TEST_F(GameBadInput, ALogFileAmongTheFilesTheGameKeepsIsRefused) {
  const fs::path content = tmp_ / "content";
  fs::copy(fs::path(GAME_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  const fs::path script = tmp_ / "walk.json";
  write_text(script, R"({"format": 1, "events": [{"at": 1, "tap": "w"}]})");
  fs::create_directory_symlink(data_, tmp_ / "data-link");
  fs::create_symlink(data_ / "save-5.json", tmp_ / "save-link");  // a slot not saved yet
  fs::create_hard_link(data_ / "save-0.json", tmp_ / "hard.log");
  const std::string data = data_.string();
  const std::string in_data = "' lies in the data folder '" + data + "', which keeps the saves and preferences";
  const std::string in_content = "' lies in the content folder '" + content.string() + "'";
  struct Case {
    std::string log_file, message;
    std::string data_dir = {};  // empty: the fixture's
  };
  const std::vector<Case> cases = {
      {data + "/save-0.json", in_data},
      {data + "/prefs.json", in_data},
      {data + "/new.log", in_data},
      {data + "/sub/../save-0.json", in_data},
      {(tmp_ / "data-link/save-0.json").string(), in_data},
      {(tmp_ / "save-link").string(), in_data},
      {(tmp_ / "fresh/run.log").string(), "' lies in the data folder '" + (tmp_ / "fresh").string() + "'",
       (tmp_ / "fresh").string()},
      {content.string() + "/project.json", in_content},
      {content.string() + "/scenes/run.log", in_content},
      {script.string(), "' is the input script"},
      {(tmp_ / "hard.log").string(), "' is another name (a hard link) of '" + data + "/save-0.json'"},
  };
  const auto before = snapshot(tmp_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_file);
    const Result r = run_game("--content " + content.string() + " run --frames 1 --input " + script.string() +
                              " --data-dir " + (c.data_dir.empty() ? data : c.data_dir) + " --log-file " + c.log_file);
    EXPECT_EQ(r.code, 2) << r.out;
    const std::string message = "game run: --log-file '" + c.log_file + c.message;
    EXPECT_NE(r.out.find(message), std::string::npos) << "expected: " << message << "\ngot: " << r.out;
    EXPECT_EQ(changed_files(before, snapshot(tmp_.path())), std::vector<std::string>{});
  }
  // The same run with its log beside the kept files goes ahead.
  const Result ok = run_game("--content " + content.string() + " run --frames 1 --input " + script.string() +
                             " --data-dir " + data + " --log-file " + log_.string());
  EXPECT_EQ(ok.code, 0) << ok.out;
  EXPECT_TRUE(fs::exists(log_));
}

// A watch file or a screenshot is written over nothing the game keeps or reads either, nor over
// the log; the run is refused before it writes anything.
TEST_F(GameBadInput, AWatchFileScreenshotOrPicturesFolderOverAKeptFileIsRefused) {
  const fs::path content = tmp_ / "content";
  fs::copy(fs::path(GAME_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  const fs::path script = tmp_ / "walk.json";
  write_text(script, R"({"format": 1, "events": [{"at": 1, "tap": "w"}]})");
  fs::create_hard_link(data_ / "prefs.json", tmp_ / "hard.png");
  const std::string data = data_.string();
  struct Case {
    std::string option, file, message;
  };
  const std::vector<Case> cases = {
      {"--watch-file", data + "/save-0.json", "' lies in the data folder '" + data + "'"},
      {"--watch-file", content.string() + "/project.json", "' lies in the content folder '" + content.string() + "'"},
      {"--watch-file", script.string(), "' is the input script"},
      {"--watch-file", log_.string(), "' is the log file"},
      {"--screenshot", data + "/prefs.json", "' lies in the data folder '" + data + "'"},
      {"--screenshot", content.string() + "/scenes/shot.png", "' lies in the content folder '"},
      {"--screenshot", script.string(), "' is the input script"},
      {"--screenshot", log_.string(), "' is the log file"},
      {"--screenshot", (tmp_ / "hard.png").string(), "' is another name (a hard link) of '" + data + "/prefs.json'"},
      // A pictures folder is refused before it is made.
      {"--screenshots", data, "' lies in the data folder '" + data + "'"},
      {"--screenshots", data + "/shots", "' lies in the data folder '" + data + "'"},
      {"--screenshots", content.string(), "' lies in the content folder '" + content.string() + "'"},
      {"--screenshots", content.string() + "/shots/new", "' lies in the content folder '"},
  };
  const auto before = snapshot(tmp_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.file);
    const Result r = run_game("--content " + content.string() + " run --frames 1 --input " + script.string() +
                              " --data-dir " + data + " --log-file " + log_.string() +
                              " --watch Player:Transform.position " + c.option + " " + c.file +
                              (c.option == "--screenshots" ? " --at 1" : ""));
    EXPECT_EQ(r.code, 2) << r.out;
    const std::string message = "game run: " + c.option + " '" + c.file + c.message;
    EXPECT_NE(r.out.find(message), std::string::npos) << "expected: " << message << "\ngot: " << r.out;
    EXPECT_EQ(changed_files(before, snapshot(tmp_.path())), std::vector<std::string>{});
  }
}

// A copy of the checkout's content, made anew for each case,
// to which the case adds one broken file.
fs::path make_content(const fs::path& dir) {
  const fs::path real = fs::path(GAME_SOURCE_DIR) / "content";
  // Copying throws when a file is already there, so the caller must pass a folder that does not
  // hold a copy yet.
  fs::copy(real, dir, fs::copy_options::recursive);
  // Some cases write into assets/. This call does nothing when the copy already has that folder.
  fs::create_directories(dir / "assets");
  return dir;
}

// With empty targets only a trailing space is added, so validate gets no argument and has to find
// the broken file by itself, as the template and project cases need.
Result validate(const fs::path& content, const std::string& targets = "") {
  return run_game("--content " + content.string() + " validate " + targets);
}

// Validates a scene whose one component names the asset `asset` of `kind` in `field`.
Result validate_user_of(const fs::path& content, const std::string& component, const std::string& field,
                        const std::string& kind, const std::string& asset) {
  // For "Animator", "controller", "animator" and "assets/npc.json" the component reads {"type":
  // "Animator", "controller": {"animator": "assets/npc.json"}}. The scene has one object with one
  // component, which is why the expected pointers start with /objects/0/components/0/ followed by
  // the field and the kind.
  const fs::path scene = content / "scenes/Uses.json";
  write_text(scene, R"({"format": 1, "objects": [{"id": "a", "components": [{"type": ")" + component + R"(", ")" +
                        field + R"(": {")" + kind + R"(": ")" + asset + R"("}}]}]})");
  return validate(content, scene.string());
}

// Takes `tag` out of the project's tag list.
void drop_tag(const fs::path& content, const std::string& tag) {
  std::string project = read_text(content / "project.json");
  const std::string listed = "\"" + tag + "\", ";
  project.erase(project.find(listed), listed.size());
  write_text(content / "project.json", project);
}

TEST(GameBrokenContent, OneBrokenFileOfEachFormatIsNamedWithItsPointer) {
  TempFolder tmp;
  struct Case {
    const char* format;
    std::function<Result(const fs::path& content)> run;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"scene",
       [](const fs::path& content) {
         write_text(content / "scenes/Broken.json", R"({"format": 1, "objects": [{"id": "a", "layer": "Nowhere"}]})");
         return validate(content, (content / "scenes/Broken.json").string());
       },
       "scenes/Broken.json:/objects/0/layer: unknown layer 'Nowhere' (add it to the project's layers)"},
      {"template",
       [](const fs::path& content) {
         write_text(content / "templates/crate.json",
                    R"({"format": 1, "objects": [{"id": "c", "components": [{"type": "BoxCollider", "size": "big"}]}]})");
         return validate(content);
       },
       "templates/crate.json:/objects/0/components/0/size: expected a list of 3 numbers"},
      {"project settings",
       [](const fs::path& content) {
         std::string project = read_text(content / "project.json");
         project.replace(project.find("\"physics_step\": 0.02"), 20, "\"physics_step\": 5");
         write_text(content / "project.json", project);
         return validate(content);
       },
       "project.json:/physics_step: value 5 is outside its limits [0.001, 1]"},
      // The game, not the project file's reader, needs these tags: both commands say so alike.
      {"project tags (run)",
       [](const fs::path& content) {
         drop_tag(content, "Player");
         return run_game("--content " + content.string() + " run --frames 1");
       },
       "project.json:/tags: the tag 'Player' is required"},
      {"project tags (validate)",
       [](const fs::path& content) {
         drop_tag(content, "Usable");
         return validate(content);
       },
       "project.json:/tags: the tag 'Usable' is required"},
      {"animator parameters",
       [](const fs::path& content) {
         write_text(content / "assets/npc.json", R"({"parameters": [], "layers": 0})");
         return validate_user_of(content, "Animator", "controller", "animator", "assets/npc.json");
       },
       "Uses.json:/objects/0/components/0/controller/animator: assets/npc.json:/layers: the layer count is a "
       "whole number from 1 to 32, found 0"},
      {"material",
       [](const fs::path& content) {
         write_text(content / "assets/wall.json", R"({"colors": {"_EmissionColor": [1, 2, 1]}})");
         return validate_user_of(content, "Renderer", "shared_material", "material", "assets/wall.json");
       },
       "Uses.json:/objects/0/components/0/shared_material/material: assets/wall.json:/colors/_EmissionColor/1: a "
       "colour channel is a number in 0..1, found 2"},
      {"mixer",
       [](const fs::path& content) {
         write_text(content / "assets/music.mixer.json", R"({"groups": ["Music"], "snapshots": {"Up": {"Drums": 1}}})");
         return validate_user_of(content, "AudioSource", "output", "mixer_group", "assets/music.mixer.json#Music");
       },
       "Uses.json:/objects/0/components/0/output/mixer_group: assets/music.mixer.json:/snapshots/Up/Drums: no "
       "group of that name in \"groups\""},
      {"sound clip",
       [](const fs::path& content) {
         write_text(content / "assets/door.wav", "RIFF....WAVEfmt but not really");
         return validate_user_of(content, "AudioSource", "clip", "clip", "assets/door.wav");
       },
       "Uses.json:/objects/0/components/0/clip/clip: cannot read sound 'assets/door.wav'"},
      {"sprite",
       [](const fs::path& content) {
         write_text(content / "assets/icon.png", "\x89PNG\r\n\x1a\n but the rest is missing");
         return validate_user_of(content, "Image", "sprite", "sprite", "assets/icon.png");
       },
       "Uses.json:/objects/0/components/0/sprite/sprite: sprite 'assets/icon.png' is a damaged PNG image"},
      {"input script",
       [](const fs::path& content) {
         write_text(content / "walk.json", R"({"format": 1, "events": [{"frame": 1, "key_down": "no such key"}]})");
         return run_game("--content " + content.string() + " run --frames 1 --input " + (content / "walk.json").string());
       },
       "walk.json:/events/0/key_down: unknown key 'no such key'"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const Result r = c.run(make_content(tmp / ("content-" + std::to_string(n++))));
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << "expected: " << c.message << "\ngot: " << r.out;
  }
}

// A symbolic link inside the content folder may not hand the game a file from elsewhere on the
// machine, even one that would load: a clip, a template and a scene linked out are refused.
TEST(GameBrokenContent, LinksThatLeadOutOfTheContentFolderAreRefused) {
  TempFolder tmp;
  const fs::path outside = tmp / "outside";
  fs::create_directories(outside);
  fs::copy_file(fs::path(GAME_SOURCE_DIR) / "content/audio/door_open.wav", outside / "door.wav");
  fs::copy_file(fs::path(GAME_SOURCE_DIR) / "content/templates/npc_guard.json", outside / "guard.json");
  write_text(outside / "Away.json", R"({"format": 1, "objects": [{"id": "a"}]})");

  const fs::path content = make_content(tmp / "content");
  fs::create_symlink(outside / "door.wav", content / "assets/door.wav");
  Result clip = validate_user_of(content, "AudioSource", "clip", "clip", "assets/door.wav");
  EXPECT_EQ(clip.code, 2) << clip.out;
  EXPECT_NE(clip.out.find("asset file 'assets/door.wav' leads out of the content folder"), std::string::npos) << clip.out;

  fs::create_symlink(outside / "guard.json", content / "templates/guard_link.json");
  write_text(content / "scenes/UsesTemplate.json", R"({"format": 1, "objects": [{"id": "g", "template": "guard_link"}]})");
  Result tpl = validate(content, (content / "scenes/UsesTemplate.json").string());
  EXPECT_EQ(tpl.code, 2) << tpl.out;
  EXPECT_NE(tpl.out.find("templates/guard_link.json:: the template file leads out of the content folder"),
            std::string::npos) << tpl.out;

  // A linked scene of the build list: the run stops before its first frame.
  fs::remove(content / "scenes/MainMenu.json");
  fs::create_symlink(outside / "Away.json", content / "scenes/MainMenu.json");
  Result scene = run_game("--content " + content.string() + " run --frames 1 --data-dir " + (tmp / "data").string());
  EXPECT_NE(scene.out.find("scenes/MainMenu.json:: the scene file leads out of the content folder"), std::string::npos)
      << scene.out;
  EXPECT_NE(scene.code, 0) << scene.out;
}

}  // namespace
