#pragma once
// The `game` command line: run, validate, types, describe.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;    // something went wrong while running
constexpr int kExitBadInput = 2;  // bad arguments, content or files

struct RunOptions {
  std::string scene;  // empty: build index 0
  bool headless = true;
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  double fps = 60;
  uint64_t seed = 1;
  std::string input_file;
  std::string data_dir;
  bool offline = false;
  std::optional<int32_t> device_memory_mb;
  bool open_links = false;
  std::string log_file;
  std::string content_dir;
  std::string ads;  // the simulated advert network's behaviour (see platform/ads/ad_settings.h)
};

int run_command(const RunOptions& options);
int validate_command(const std::string& content_dir, const std::vector<std::string>& targets);
int types_command();
int describe_command(const std::string& type_name);

}  // namespace app
