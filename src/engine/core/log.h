#pragma once
// The game's log: info, warning and error lines with exact texts. One process-wide
// logger (spdlog underneath) with replaceable sinks: console, file, and captures for tests.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Trace lines (engine/core/trace.h) are the optional ones a run asks for with --trace.
enum class LogLevel { Info, Warning, Error, Trace };

std::string_view to_string(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

// Texts go through verbatim, markup and punctuation included.
void log_info(std::string_view text);
void log_warning(std::string_view text);
void log_error(std::string_view text);
void log_line(LogLevel level, std::string_view text);

template <typename... Args>
void log_infof(fmt::format_string<Args...> f, Args&&... args) {
  log_info(fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void log_warningf(fmt::format_string<Args...> f, Args&&... args) {
  log_warning(fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void log_errorf(fmt::format_string<Args...> f, Args&&... args) {
  log_error(fmt::format(f, std::forward<Args>(args)...));
}

// What a sink writes of a text: valid UTF-8 as it is, control characters as \n, \r, \t or
// \xNN, and every byte of an ill-formed sequence as \xNN, so that one call is one line.
// Captures keep the text as it was given.
std::string escape_log_text(std::string_view text);

// Sinks. Each line is written as "<level>: <text>"; a trace line as "trace <text>".
struct LogSinkOptions {
  bool console = true;        // standard output
  std::string file;           // empty: none
};
// Replaces the sinks of the process-wide logger. Returns false (and keeps the console)
// when the file cannot be opened.
bool configure_log(const LogSinkOptions& options, std::string* error = nullptr);
// Lines the log file did not take since configure_log opened it (a full disk): the first is
// told on standard error, and the console still has them all.
int log_file_lines_lost();

// Lines written to the console and the file start with the game time this clock gives
// (none while it is empty). The clock must outlive its use: clear it before its world goes.
void set_log_clock(std::function<double()> clock);

// Captures every line while alive; used by tests and by the runner's summary.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(std::string_view text) const;  // exact line text
  bool contains_substring(std::string_view text) const;
  int count(std::string_view text) const;
  int count_level(LogLevel level) const;
  void clear() { lines_.clear(); }

 private:
  friend void log_line(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

}  // namespace engine
