// LocalPromoServer: the local promotion server (tools/promo_server/promo_server.py) run by a test
// on a free port of 127.0.0.1, with the faults it is told, and stopped again when the object
// goes. Every request it answers is counted from its request log.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

class LocalPromoServer {
 public:
  // Paths the server answers.
  static constexpr const char* kExitDocument = "/quorvane_extra/universal/back_exit.xml";
  static constexpr const char* kRulesDocument =
      "/quorvane_extra/universal/start_universal_landscape.txt";
  static constexpr const char* kExitPicture = "/pictures/exitImage.png";
  static constexpr const char* kNewAppsPicture = "/pictures/newImage.png";
  static constexpr const char* kPromotionPicture = "/pictures/adImage.png";

  // Starts the server with the given options (e.g. {"--fault", "hang:documents"}). A server that
  // does not start fails the test.
  explicit LocalPromoServer(const std::vector<std::string>& options = {}) {
    std::string logDir = (std::filesystem::temp_directory_path() / "promo-server-XXXXXX").string();
    if (!mkdtemp(logDir.data())) {
      ADD_FAILURE() << "no directory for the request log";
      return;
    }
    logDir_ = logDir;
    requestLog_ = logDir_ + "/requests.log";
    std::vector<std::string> args = {"python3",
                                     (sourceDir() / "tools/promo_server/promo_server.py").string(),
                                     "--port",
                                     "0",
                                     "--pictures",
                                     picturesDir(),
                                     "--request-log",
                                     requestLog_,
                                     "--until-stdin-closes"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The server's standard input stays open as long as this process lives, so a test that
    // crashes still ends its server.
    int out[2];
    int in[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe for the promotion server";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(in[0]);
    stdinOfServer_ = in[1];
    if (spawned != 0) {
      close(out[0]);
      pid_ = 0;
      ADD_FAILURE() << "python3 did not start";
      return;
    }
    std::FILE* from = fdopen(out[0], "r");
    int port = 0;
    if (!from || std::fscanf(from, "listening on %d", &port) != 1 || port <= 0) {
      ADD_FAILURE() << "the promotion server did not say where it listens";
    }
    port_ = port;
    if (from) std::fclose(from);
  }

  ~LocalPromoServer() {
    if (stdinOfServer_ >= 0) close(stdinOfServer_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    if (!logDir_.empty()) std::filesystem::remove_all(logDir_, ec);
  }

  LocalPromoServer(const LocalPromoServer&) = delete;
  LocalPromoServer& operator=(const LocalPromoServer&) = delete;

  // http://127.0.0.1:PORT
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return address() + path; }

  // How many times the server was asked for `path`.
  int requestsFor(const std::string& path) const {
    std::ifstream log(requestLog_);
    int count = 0;
    for (std::string line; std::getline(log, line);) {
      if (line == "GET " + path) ++count;
    }
    return count;
  }

  // The picture the server sends for `name` ("exitImage.png", ...), as the asset pipeline made it.
  static std::string picturePath(const std::string& name) { return picturesDir() + "/" + name; }

 private:
  static std::filesystem::path sourceDir() {
    const char* source = std::getenv("MB_SOURCE_DIR");
    return source ? std::filesystem::path(source)
                  : std::filesystem::path(__FILE__).parent_path() / "../..";
  }
  // Built beside the asset pack (MB_ASSETS is <build>/assets).
  static std::string picturesDir() {
    const char* assets = std::getenv("MB_ASSETS");
    const std::filesystem::path build =
        assets ? std::filesystem::path(assets).parent_path() : std::filesystem::path("build");
    return (build / "promo_server/promotion").string();
  }

  pid_t pid_ = 0;
  int stdinOfServer_ = -1;
  int port_ = 0;
  std::string logDir_;
  std::string requestLog_;
};
