#pragma once
// The engine's log: three levels, one sink. Tests capture it and assert exact texts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Text.h"

namespace engine {

enum class LogLevel { Error, Warning, Message };

struct LogEntry {
  LogLevel level;
  std::string text;
  bool operator==(const LogEntry&) const = default;
};

namespace Log {
using Sink = std::function<void(const LogEntry&)>;

void Write(LogLevel level, std::string text);
inline void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
inline void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
inline void Message(std::string text) { Write(LogLevel::Message, std::move(text)); }

/// Replaces the sink; returns the previous one. The default prints to stderr.
Sink SetSink(Sink sink);
/// Drops messages below this level from the default sink (errors always pass).
void SetConsoleLevel(LogLevel maxLevel);
const char* LevelName(LogLevel level);
}  // namespace Log

/// Records every log line while it lives (tests use it to assert texts).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view text) const;
  /// Number of lines of that level whose text contains the fragment.
  size_t Count(LogLevel level, std::string_view fragment) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  Log::Sink previous_;
};

}  // namespace engine
