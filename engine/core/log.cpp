/*
 * Formats each message once, then hands the same line to standard error and the sinks. The shared
 * state is built on first use, so logging also works from static initialisers.
 */
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
  std::map<int, LogSink> sinks;
  int nextId = 1;
  bool toStandardError = true;
};

LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

void log(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  // Output beyond 1023 characters is cut off; a negative result means formatting failed.
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::string line = n < 0 ? std::string("(unformattable log line)") : std::string(buffer);
  LogState& s = state();
  if (s.toStandardError) std::fprintf(stderr, "%s\n", line.c_str());
  // Copy so a sink may remove itself.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(line);
}

int addLogSink(LogSink sink) {
  LogState& s = state();
  // Ids are not reused, so removing a stale one erases nothing.
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void removeLogSink(int id) {
  state().sinks.erase(id);
}

void setLogToStandardError(bool enabled) {
  state().toStandardError = enabled;
}

std::string printableText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // Without the cast, UTF-8 bytes would be negative where char is signed and become '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}

}  // namespace engine
