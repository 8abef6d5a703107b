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

// Never destroyed: objects that end with the process (a singleton whose requests are cancelled
// then) may still log after every other static has gone.
LogState& state() {
  static LogState* s = new LogState;
  return *s;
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
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    }
  }
  return shown;
}

}  // namespace engine
