#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

std::shared_ptr<spdlog::logger>& logger() {
  static std::shared_ptr<spdlog::logger> instance = [] {
    auto l = std::make_shared<spdlog::logger>("game", std::make_shared<spdlog::sinks::stdout_sink_st>());
    l->set_pattern("%v");
    l->set_level(spdlog::level::trace);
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

}  // namespace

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
    if (clock()) {
      l->log(spdlog::level::info, "[{:9.3f}] {}{}{}", clock()(), to_string(level), sep, text);
    } else {
      l->log(spdlog::level::info, "{}{}{}", to_string(level), sep, text);
    }
  }
  for (LogCapture* c : captures()) c->lines_.push_back({level, std::string(text)});
}

void log_info(std::string_view text) { log_line(LogLevel::Info, text); }
void log_warning(std::string_view text) { log_line(LogLevel::Warning, text); }
void log_error(std::string_view text) { log_line(LogLevel::Error, text); }

void set_log_clock(std::function<double()> c) { clock() = std::move(c); }

bool configure_log(const LogSinkOptions& options, std::string* error) {
  auto& l = logger();
  std::vector<spdlog::sink_ptr> sinks;
  if (options.console) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_st>());
  bool ok = true;
  if (!options.file.empty()) {
    try {
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_st>(options.file, true));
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

int LogCapture::count(std::string_view text) const {
  return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

int LogCapture::count_level(LogLevel level) const {
  return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace engine
