// Log: the engine's printf-style log. Lines go to standard error and to every installed sink
// (the headless host records them for tests).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Adds a sink; returns an id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);
// Silences standard error (sinks still receive every line); used by the headless runner.
void setLogToStandardError(bool enabled);
// Text from outside (a downloaded link, a server's URL, a stored setting) made safe to print on a
// terminal and readable as one line: printable ASCII stays as it is, a backslash becomes "\\" and
// every other byte (control bytes, NUL, bytes of 0x80 and above) becomes "\xNN", so nothing can
// move the cursor or hide what follows, and the bytes can be told apart again.
std::string printableText(std::string_view text);

}  // namespace engine
