/*
 * Formats a message into a fixed buffer, cutting what exceeds 1023 characters, and hands it to the
 * engine's log.
 */
#include "vocabulary/game_log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/log.h"

void gameLog(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  engine::log("GAME: %s", n < 0 ? "(unformattable log line)" : text);
}
