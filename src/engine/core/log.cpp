#include "engine/core/log.h"

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

std::shared_ptr<spdlog::logger>& logger() {
  static std::shared_ptr<spdlog::logger> instance = [] {
    auto l = std::make_shared<spdlog::logger>("game", std::make_shared<spdlog::sinks::stdout_sink_st>());
    l->set_pattern("%v");
    l->set_level(spdlog::level::trace);
    // Lines go out at info level, above this threshold, so each is flushed at once.
    l->flush_on(spdlog::level::trace);
    return l;
  }();
  return instance;
}

std::function<double()>& clock() {
  static std::function<double()> c;
  return c;
}

std::vector<LogCapture*>& captures() {
  static std::vector<LogCapture*> list;
  return list;
}

int g_file_lines_lost = 0;

// The log file's sink. A line the file does not take (a full disk, a device that refuses
// writes) is counted, and the first is told on standard error once, instead of going to
// spdlog's own handler, which repeats itself with the wall-clock time.
class CheckedFileSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  explicit CheckedFileSink(const std::string& file) : file_(file), sink_(file, true) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    try {
      // Each line is flushed at once, so that a failure is the failure of this line.
      sink_.log(msg);
      sink_.flush();
    } catch (const spdlog::spdlog_ex& e) {
      if (g_file_lines_lost++ == 0) {
        std::fprintf(stderr, "error: the log file '%s' cannot be written (%s); the log goes on to the console only\n",
                     escape_log_text(file_).c_str(), e.what());
      }
    }
  }
  void flush_() override {}
  void set_pattern_(const std::string& pattern) override { sink_.set_pattern(pattern); }
  void set_formatter_(std::unique_ptr<spdlog::formatter> formatter) override { sink_.set_formatter(std::move(formatter)); }

 private:
  std::string file_;
  spdlog::sinks::basic_file_sink_st sink_;
};

}  // namespace

std::string escape_log_text(std::string_view text) {
  // Valid UTF-8 passes through; control bytes and bytes that are not part of a well-formed
  // sequence become escapes, so outside text (a file or scene name, an advert's error) can
  // neither start a line of its own nor leave a file that is not text.
  auto continuation = [&](size_t i) { return i < text.size() && (uint8_t(text[i]) & 0xC0) == 0x80; };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = uint8_t(text[i]);
    size_t length = 0;
    if (c >= 0x20 && c < 0x7F) {
      length = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = continuation(i + 1) ? 2 : 0;
    } else if (c >= 0xE0 && c <= 0xEF) {
      const uint8_t c1 = i + 1 < text.size() ? uint8_t(text[i + 1]) : 0;
      const bool ok = (c == 0xE0 ? c1 >= 0xA0 : c == 0xED ? c1 < 0xA0 : true);  // no overlong, no surrogates
      length = ok && continuation(i + 1) && continuation(i + 2) ? 3 : 0;
    } else if (c >= 0xF0 && c <= 0xF4) {
      const uint8_t c1 = i + 1 < text.size() ? uint8_t(text[i + 1]) : 0;
      const bool ok = (c == 0xF0 ? c1 >= 0x90 : c == 0xF4 ? c1 < 0x90 : true);  // no overlong, none past U+10FFFF
      length = ok && continuation(i + 1) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
    }
    if (length > 0) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += fmt::format("\\x{:02x}", c);
    }
    ++i;
  }
  return out;
}

std::string_view to_string(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Trace: return "trace";
  }
  return "info";
}

void log_line(LogLevel level, std::string_view text) {
  auto& l = logger();
  if (!l->sinks().empty()) {
    // A trace's text starts with its kind: "trace audio: ...".
    const std::string_view sep = level == LogLevel::Trace ? " " : ": ";
    const std::string line = escape_log_text(text);
    if (clock()) {
      l->log(spdlog::level::info, "[{:9.3f}] {}{}{}", clock()(), to_string(level), sep, line);
    } else {
      l->log(spdlog::level::info, "{}{}{}", to_string(level), sep, line);
    }
  }
  for (LogCapture* c : captures()) c->lines_.push_back({level, std::string(text)});
}

void log_info(std::string_view text) { log_line(LogLevel::Info, text); }
void log_warning(std::string_view text) { log_line(LogLevel::Warning, text); }
void log_error(std::string_view text) { log_line(LogLevel::Error, text); }

void set_log_clock(std::function<double()> c) { clock() = std::move(c); }

int log_file_lines_lost() { return g_file_lines_lost; }

bool configure_log(const LogSinkOptions& options, std::string* error) {
  auto& l = logger();
  std::vector<spdlog::sink_ptr> sinks;
  if (options.console) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_st>());
  bool ok = true;
  g_file_lines_lost = 0;
  if (!options.file.empty()) {
    try {
      sinks.push_back(std::make_shared<CheckedFileSink>(options.file));
    } catch (const spdlog::spdlog_ex& e) {
      ok = false;
      if (error) *error = e.what();
      if (!options.console) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_st>());
    }
  }
  l->sinks() = std::move(sinks);
  l->set_pattern("%v");
  return ok;
}

LogCapture::LogCapture() { captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(captures(), this); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::contains_substring(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

// Compares whole lines, so part of a line does not count.
int LogCapture::count(std::string_view text) const {
  return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

int LogCapture::count_level(LogLevel level) const {
  return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace engine
