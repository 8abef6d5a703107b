// VirtualDisplay: a private X server (Xvfb) for the tests of one program, on a display number
// it picks itself, started on first use and stopped when the program ends. It points DISPLAY at
// itself and has SDL use it with the dummy audio driver and its software renderer.
#pragma once

#include <sys/types.h>

#include <string>

class VirtualDisplay {
 public:
  static VirtualDisplay& instance();
  bool available() const { return pid_ > 0; }
  // Why it is not available.
  const std::string& problem() const { return problem_; }
  ~VirtualDisplay();

 private:
  VirtualDisplay();

  pid_t pid_ = -1;
  std::string problem_ = "Xvfb could not be started";
};
