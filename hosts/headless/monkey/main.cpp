// mirabloom-monkey: random child play on the headless host, run after run, with the play
// invariants checked every frame; a failing run is kept and shrunk to a short play script.
// scripts/monkey runs it in the sanitizer build; docs/monkey.md.
//
//   mirabloom-monkey [--screen NAME | --station N | --whole-game] [--seconds S] [--runs N]
//                    [--seed N] [--jobs J] [--out DIR] [--assets DIR] [--paths DIR]
//                    [--no-shrink] [--shrink-seconds S] [--keep]
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

#include "hosts/headless/monkey/monkey_driver.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: mirabloom-monkey [--screen NAME | --station N | --whole-game] [--seconds S] "
    "[--runs N] [--seed N] [--jobs J] [--out DIR] [--assets DIR] [--paths DIR] [--no-shrink] "
    "[--shrink-seconds S] [--keep]";

template <class Number>
bool read(std::string_view text, Number& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string builtAssetsDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("assets") : (exe.parent_path().parent_path() / "assets").string();
}

std::string screenNames() {
  std::string names;
  for (const MonkeyScreen& screen : monkeyScreens()) names += " " + screen.name;
  return names;
}

int usage(const std::string& problem) {
  std::fprintf(stderr, "mirabloom-monkey: %s\n%s\nscreens:%s\n", problem.c_str(), kUsage,
               screenNames().c_str());
  return 2;
}

}  // namespace

// In the sanitizer build: an undefined-behaviour report shows where in the game it happened.
extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1";
}

int main(int argc, char** argv) {
  MonkeyOptions options;
  options.screens = monkeyScreens();
  options.jobs = int(std::max(1u, std::thread::hardware_concurrency() / 2));
  options.assetsDir = builtAssetsDir();
  bool timed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    const bool hasValue = i + 1 < argc;
    const std::string_view value = hasValue ? argv[i + 1] : "";
    if (option == "--whole-game") {
      options.screens = {*monkeyScreen("whole-game")};
      continue;
    }
    if (option == "--no-shrink") {
      options.shrink = false;
      continue;
    }
    if (option == "--keep") {
      options.keepAll = true;
      continue;
    }
    if (option == "--help" || option == "-h") {
      std::printf("%s\nscreens:%s\n", kUsage, screenNames().c_str());
      return 0;
    }
    if (!hasValue) return usage(std::string(option) + " needs a value, or is unknown");
    ++i;
    int number = 0;
    if (option == "--screen") {
      const auto screen = monkeyScreen(std::string(value));
      if (!screen) return usage("no screen " + std::string(value));
      options.screens = {*screen};
    } else if (option == "--station") {
      const auto screen = read(value, number) ? monkeyStation(number) : std::nullopt;
      if (!screen) return usage("no station " + std::string(value) + " (1 to 10)");
      options.screens = {*screen};
    } else if (option == "--seconds") {
      double seconds = 0;
      if (!read(value, seconds) || seconds <= 0) return usage("bad --seconds");
      options.wallSeconds = seconds;
      timed = true;
    } else if (option == "--runs") {
      if (!read(value, options.runs) || options.runs < 1) return usage("bad --runs");
    } else if (option == "--shrink-seconds") {
      long seconds = 0;
      if (!read(value, seconds) || seconds < 1) return usage("bad --shrink-seconds");
      options.shrinkBudget = std::chrono::seconds(seconds);
    } else if (option == "--seed") {
      if (!read(value, options.seed)) return usage("bad --seed");
    } else if (option == "--jobs") {
      if (!read(value, options.jobs) || options.jobs < 1) return usage("bad --jobs");
    } else if (option == "--out") {
      options.outDir = value;
    } else if (option == "--assets") {
      options.assetsDir = fs::absolute(value).string();
    } else if (option == "--paths") {
      options.pathsDir = fs::absolute(value).string();
    } else {
      return usage("unknown option " + std::string(option));
    }
  }
  // A number of runs alone plays them all, however long they take.
  if (options.runs > 0 && !timed) options.wallSeconds = std::numeric_limits<double>::infinity();
  return runMonkey(options, std::cout);
}
