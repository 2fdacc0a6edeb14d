/*
 * Sends each log line to one process-wide sink, which prints to stderr until another is installed.
 * LogCapture installs a sink that stores the entries, and its destructor puts the previous one
 * back. Nested captures must therefore end in reverse order of creation, and an outer one receives
 * nothing while an inner one lives.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogLevel g_consoleLevel = LogLevel::Message;

void ConsoleSink(const LogEntry& e) {
  // Lower values are more severe: at Warning (1) a Message (2) is dropped, while Error (0) passes
  // at every level.
  if (static_cast<int>(e.level) > static_cast<int>(g_consoleLevel)) return;
  std::fprintf(stderr, "[%s] %s\n", Log::LevelName(e.level), e.text.c_str());
}

Log::Sink& CurrentSink() {
  // Built on first use, so a log call during another file's static initialisation still finds a
  // sink.
  static Log::Sink sink = ConsoleSink;
  return sink;
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string text) {
  auto& sink = CurrentSink();
  if (sink) sink(LogEntry{level, std::move(text)});
}
Sink SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  // An empty sink brings the console sink back.
  CurrentSink() = sink ? std::move(sink) : Sink(ConsoleSink);
  return old;
}
void SetConsoleLevel(LogLevel maxLevel) { g_consoleLevel = maxLevel; }
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return "error";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Message:
      return "message";
  }
  return "?";
}
}  // namespace Log

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](const LogEntry& e) { entries_.push_back(e); });
}
LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& e : entries_)
    if (e.level == level) out.push_back(e.text);
  return out;
}
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (auto& e : entries_)
    if (e.level == level && e.text == text) return true;
  return false;
}
size_t LogCapture::Count(LogLevel level, std::string_view fragment) const {
  size_t n = 0;
  for (auto& e : entries_)
    if (e.level == level && e.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
