// DiskFaults: while one lives, every SQLite connection opened in the process goes through a thin
// layer over the system's file layer that counts syncs and can act as a full disk.
//
// A full disk here fails every write with SQLITE_FULL and every request for the write-ahead
// log's shared memory with SQLITE_IOERR_SHMSIZE, as a full Linux file system does once the
// shared-memory file has to grow; reads and syncs still work.
#pragma once

#include <atomic>

struct sqlite3_vfs;

class DiskFaults {
 public:
  DiskFaults();
  ~DiskFaults();
  DiskFaults(const DiskFaults&) = delete;
  DiskFaults& operator=(const DiskFaults&) = delete;

  void setFull(bool full) { full_ = full; }
  bool full() const { return full_; }
  // Syncs of any file (database or log) since the layer was installed or last reset.
  int syncs() const { return syncs_; }
  void resetSyncs() { syncs_ = 0; }
  void countSync() { ++syncs_; }

  // The one that is installed (at most one at a time).
  static DiskFaults* installed();

 private:
  sqlite3_vfs* vfs_;
  std::atomic<bool> full_{false};
  std::atomic<int> syncs_{0};
};
