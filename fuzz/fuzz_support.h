#pragma once
// What every fuzz target shares: a quiet log, a scratch folder, a small content folder with
// a template and one asset of each kind, and a check that stops the run with a message
// (a finding) when something the code promises does not hold.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The log goes nowhere: a fuzzer runs through millions of inputs.
void quiet_log();

// A scratch folder for this process (on a RAM disk when there is one), removed at exit.
const std::filesystem::path& scratch_folder();

// A content folder made once per process: project.json (build list MainMenu, Level1), the
// checkout's own templates plus fuzz_box, fuzz_nest (uses fuzz_box) and fuzz_loop (uses
// itself), and fixtures/ with an animator set, a material, a mixer, a sound and a picture.
const std::string& content_folder();

// Writes bytes to a file, replacing it; stops the run when that fails (the harness is broken).
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

inline std::string_view as_text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] void fail(const char* check, const char* file, int line, std::string_view detail);

}  // namespace fuzz

// Stops the run (abort, so libFuzzer keeps the input) when `cond` is false.
#define FUZZ_CHECK(cond, detail) ((cond) ? (void)0 : ::fuzz::fail(#cond, __FILE__, __LINE__, (detail)))

namespace fuzz {

// Empty when every pointer is "" or names a place in the JSON document `text` (comments
// allowed), or a missing member of a place that exists; else what is wrong with the first
// one that does not.
std::string pointer_problem(std::string_view text, const std::vector<std::string>& pointers);

}  // namespace fuzz
