/*
 * Puts a layer between SQLite and the system's file access that can act as a full disk and counts
 * syncs. Creating a DiskFaults registers a copy of the default VFS whose open function gives each
 * file a forwarding method table; calls then go on to the system's own handle, apart from writes
 * and shared-memory mappings refused while the disk counts as full. The file functions reach the
 * active object through a global. It must therefore exist before a database is opened and outlast
 * every connection that uses it.
 */
#include "support/disk_faults.h"

#include <sqlite3.h>

#include <cassert>

namespace {

DiskFaults* current = nullptr;

// Our file handle, followed in the same allocation by the system layer's own.
struct FaultFile {
  // Must stay the first member, because SQLite only knows the handle as a sqlite3_file pointer and
  // the casts here rely on the same address.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* file) {
  return reinterpret_cast<FaultFile*>(file)->real;
}

bool diskFull() {
  return current && current->full();
}

int faultClose(sqlite3_file* f) {
  return real(f)->pMethods->xClose(real(f));
}
int faultRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int faultWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // Refused before anything is forwarded, so the file stays as it was. Reads, truncations and
  // syncs still go through.
  if (diskFull()) return SQLITE_FULL;
  return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int faultTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return real(f)->pMethods->xTruncate(real(f), size);
}
int faultSync(sqlite3_file* f, int flags) {
  // Counted before the sync is tried, so a failing one counts too.
  if (current) current->countSync();
  return real(f)->pMethods->xSync(real(f), flags);
}
int faultFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return real(f)->pMethods->xFileSize(real(f), size);
}
int faultLock(sqlite3_file* f, int level) {
  return real(f)->pMethods->xLock(real(f), level);
}
int faultUnlock(sqlite3_file* f, int level) {
  return real(f)->pMethods->xUnlock(real(f), level);
}
int faultCheckReservedLock(sqlite3_file* f, int* out) {
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int faultFileControl(sqlite3_file* f, int op, void* arg) {
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int faultSectorSize(sqlite3_file* f) {
  return real(f)->pMethods->xSectorSize(real(f));
}
int faultDeviceCharacteristics(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int faultShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // Refuses every mapping while full, even one that would not extend the file.
  if (diskFull()) return SQLITE_IOERR_SHMSIZE;
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int faultShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void faultShmBarrier(sqlite3_file* f) {
  real(f)->pMethods->xShmBarrier(real(f));
}
int faultShmUnmap(sqlite3_file* f, int deleteFlag) {
  return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int faultFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int faultUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

// The entries are matched by position, so their order must follow SQLite's struct. Version 3 tells
// SQLite that the shared-memory and fetch entries are there.
const sqlite3_io_methods kFaultMethods = {
    3,
    faultClose,
    faultRead,
    faultWrite,
    faultTruncate,
    faultSync,
    faultFileSize,
    faultLock,
    faultUnlock,
    faultCheckReservedLock,
    faultFileControl,
    faultSectorSize,
    faultDeviceCharacteristics,
    faultShmMap,
    faultShmLock,
    faultShmBarrier,
    faultShmUnmap,
    faultFetch,
    faultUnfetch,
};

sqlite3_vfs* systemVfs = nullptr;

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* wrapper = reinterpret_cast<FaultFile*>(file);
  wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
  int rc = systemVfs->xOpen(systemVfs, name, wrapper->real, flags, outFlags);
  // The system layer's methods must all be there for ours to forward to.
  assert(rc != SQLITE_OK || wrapper->real->pMethods->iVersion >= 3);
  // SQLite closes a handle after a failed open only if its methods are set, so ours are set
  // exactly when the system layer set its own.
  wrapper->base.pMethods = wrapper->real->pMethods ? &kFaultMethods : nullptr;
  return rc;
}

}  // namespace

DiskFaults::DiskFaults() : vfs_(new sqlite3_vfs) {
  assert(!current && "one DiskFaults at a time");
  sqlite3_initialize();
  // Looked up before ours is registered as the default; afterwards this call would return our own
  // layer.
  systemVfs = sqlite3_vfs_find(nullptr);
  *vfs_ = *systemVfs;
  vfs_->zName = "mirabloom-disk-faults";
  // Makes room for both handles in the one block SQLite allocates per file.
  vfs_->szOsFile = static_cast<int>(sizeof(FaultFile)) + systemVfs->szOsFile;
  vfs_->xOpen = faultOpen;
  sqlite3_vfs_register(vfs_, 1);
  current = this;
}

DiskFaults::~DiskFaults() {
  sqlite3_vfs_unregister(vfs_);
  delete vfs_;
  current = nullptr;
}

DiskFaults* DiskFaults::installed() {
  return current;
}
