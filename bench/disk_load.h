// Disk load for benchmarks: another process writing 16 MiB files with a sync after each, beside
// the files a benchmark writes, for as long as the DiskLoad lives.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

class DiskLoad {
 public:
  // In `dir`; `on` false makes none.
  DiskLoad(const std::string& dir, bool on) {
    if (!on) return;
    writer_ = fork();
    if (writer_ == 0) writeForever(dir + "/disk-load");
  }
  ~DiskLoad() {
    if (writer_ <= 0) return;
    kill(writer_, SIGKILL);
    waitpid(writer_, nullptr, 0);
  }
  DiskLoad(const DiskLoad&) = delete;
  DiskLoad& operator=(const DiskLoad&) = delete;

 private:
  [[noreturn]] static void writeForever(const std::string& path) {
    std::vector<char> block(1 << 20, 'x');
    for (;;) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      for (int i = 0; fd >= 0 && i < 16; ++i) {
        if (::write(fd, block.data(), block.size()) < 0) break;
      }
      if (fd >= 0) {
        fsync(fd);
        ::close(fd);
      }
    }
  }

  pid_t writer_ = 0;
};
