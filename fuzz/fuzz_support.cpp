/*
 * Prepares on disk what the fuzz targets read, and ends the process when a check fails.
 * content_folder builds inside scratch_folder; each does its work in a static initialiser on the
 * first call, so later inputs reuse the same paths and meet whatever earlier ones left there. A
 * failed mkdtemp or write ends in the same fail as a failed FUZZ_CHECK. pointer_problem touches no
 * disk and returns its finding as text for the caller to check.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/runtime/engine_setup.h"

namespace fuzz {
namespace fs = std::filesystem;

void quiet_log() {
  engine::LogSinkOptions none;
  none.console = false;
  engine::configure_log(none);
}

namespace {

// mkdtemp swaps the X's for a unique suffix inside pattern itself, so pattern must be writable and
// holds the real path only after the call. Each process gets its own folder, which keeps parallel
// runs from overwriting each other's files.
fs::path make_scratch() {
  std::error_code ec;
  fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "game-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) fail("mkdtemp", __FILE__, __LINE__, pattern);
  return pattern;
}

void remove_scratch() {
  std::error_code ec;
  fs::remove_all(scratch_folder(), ec);
}

// A valid one-frame mono WAV (16-bit PCM, 8000 Hz).
std::string tiny_wav() {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string data = u16(1000) + u16(uint16_t(-1000));
  // 36 counts what lies between the size field and the samples: 4 for WAVE, 24 for the fmt chunk,
  // 8 for the data header. Two 2-byte samples bring the RIFF size to 40, and the byte rate is 8000
  // * 2 = 16000.
  return "RIFF" + u32(uint32_t(36 + data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
         u32(16000) + u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

// A valid 1x1 grey PNG.
std::string tiny_png() {
  static const unsigned char bytes[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3a, 0x7e, 0x9b, 0x55, 0x00,
      0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81,
      0x77, 0xcd, 0x72, 0xb6, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The explicit length keeps the zero bytes; read as a C string, the picture would end at the
  // first one.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string make_content() {
  const fs::path root = scratch_folder() / "content";
  const fs::path real = engine::default_content_dir();
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "templates");
  fs::create_directories(root / "fixtures");
  // Collects errors that are then ignored: a templates folder that cannot be opened yields no
  // entries, and a failed copy leaves that one template out.
  std::error_code ec;
  // The checkout's own templates, so the fuzzer meets what the game ships.
  for (const auto& e : fs::directory_iterator(real / "templates", ec)) {
    if (e.path().extension() == ".json") fs::copy_file(e.path(), root / "templates" / e.path().filename(), ec);
  }
  write_bytes(root / "project.json",
              R"({"format": 1, "application_id": "com.fuzz.game", "build_list": ["MainMenu", "Level1"],
                  "tags": ["Untagged", "Player", "Usable", "Respawn"],
                  "layers": {"0": "Default", "8": "Player", "12": "NPC", "14": "Triggers"},
                  "navigation_areas": [{"index": 0, "name": "Walkable", "cost": 1},
                                       {"index": 2, "name": "Jump", "cost": 2}],
                  "quality_levels": [{"name": "Low"}, {"name": "High"}], "default_quality_level": 1,
                  "physics_step": 0.02,
                  "input": {"axes": [{"name": "Horizontal", "positive": "d", "negative": "a"},
                                     {"name": "Mouse X", "source": "mouse x"},
                                     {"name": "Mouse ScrollWheel", "source": "mouse wheel"}],
                            "buttons": [{"name": "Jump", "keys": ["space"]}]}})");
  for (const char* scene : {"MainMenu", "Level1"}) {
    write_bytes(root / "scenes" / (std::string(scene) + ".json"), R"({"format": 1, "objects": []})");
  }
  write_bytes(root / "templates/fuzz_box.json",
              R"({"format": 1, "objects": [{"id": "box", "name": "Box", "tag": "Usable",
                  "children": [{"id": "lid", "name": "Lid", "position": [0, 1, 0]}]}]})");
  write_bytes(root / "templates/fuzz_nest.json",
              R"({"format": 1, "objects": [{"id": "outer", "children": [{"id": "inner", "template": "fuzz_box"}]}]})");
  write_bytes(root / "templates/fuzz_loop.json",
              R"({"format": 1, "objects": [{"id": "again", "template": "fuzz_loop"}]})");
  write_bytes(root / "fixtures/npc.json",
              R"({"parameters": [{"name": "speed", "type": "float"}, {"name": "Attack", "type": "trigger"}],
                  "layers": 2})");
  write_bytes(root / "fixtures/wall.json", R"({"shader": "Standard", "color": [1, 0.5, 0.5, 1]})");
  write_bytes(root / "fixtures/music.mixer.json",
              R"({"groups": ["Music", "Effects"], "snapshots": {"VolUp": {"Music": 1}, "VolDown": {"Music": 0}}})");
  write_bytes(root / "fixtures/beep.wav", tiny_wav());
  write_bytes(root / "fixtures/dot.png", tiny_png());
  return root.string();
}

}  // namespace

const fs::path& scratch_folder() {
  static const fs::path path = [] {
    fs::path p = make_scratch();
    std::atexit(remove_scratch);
    return p;
  }();
  return path;
}

// Shared by all inputs of a process and not reset between them: scene_run_fuzz, for one, rewrites
// scenes/Level1.json here for each input.
const std::string& content_folder() {
  static const std::string path = make_content();
  return path;
}

void write_bytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the buffer, so a full disk shows in the stream state tested next; a test
  // before this could miss it.
  out.close();
  if (!out) fail("write_bytes", __FILE__, __LINE__, path.string());
}

void fail(const char* check, const char* file, int line, std::string_view detail) {
  // A string_view need not end in a null byte, so the length goes along with the pointer.
  std::fprintf(stderr, "\n%s:%d: check failed: %s\n%.*s\n", file, line, check, int(detail.size()), detail.data());
  std::abort();
}

}  // namespace fuzz

#include <nlohmann/json.hpp>

#include "engine/io/json_reader.h"

namespace fuzz {

std::string pointer_problem(std::string_view text, const std::vector<std::string>& pointers) {
  nlohmann::json doc;
  // Without a parsed document there is nowhere to look the pointers up, so text that parse_json
  // turns down passes with any pointers.
  if (engine::parse_json(text, doc)) return {};
  for (const std::string& p : pointers) {
    if (p.empty()) continue;
    try {
      const nlohmann::json::json_pointer ptr(p);
      // An existing parent is enough, so that a missing member can be reported: /physics_step
      // passes in an empty object, while /navigation_areas/7/cost fails when the list has 2
      // entries, since /navigation_areas/7 is not there.
      if (doc.contains(ptr) || doc.contains(ptr.parent_pointer())) continue;
      return "'" + p + "' names no place in the document";
    } catch (const nlohmann::json::exception& e) {
      // Reached, for example, by a pointer without its leading slash, such as tags.
      return "'" + p + "' is not a JSON pointer: " + e.what();
    }
  }
  return {};
}

}  // namespace fuzz
