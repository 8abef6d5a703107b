/*
 * Walks the writable directory once, without entering subdirectories, and deletes the temporary
 * files belonging to the names in kWrittenFiles. Filesystem errors go into error codes instead of
 * exceptions: a failed listing ends the sweep, a failed removal only skips that file.
 */
#include "app/leftover_files.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/temporary_file.h"
#include "promo/promotion.h"
#include "scenes/photo_capture.h"

namespace fs = std::filesystem;

namespace {

// A picture newly written through a temporary file needs its name here, or its leftovers stay.
constexpr const char* kWrittenFiles[] = {kGalleryImageName, kExitPictureFile, kPromotionPictureFile,
                                         kNewAppsPictureFile};

bool isOurLeftover(const std::string& name) {
  for (const char* written : kWrittenFiles) {
    if (engine::isTemporaryFileOf(name, written)) return true;
  }
  return false;
}

}  // namespace

void sweepLeftoverTemporaryFiles(const std::string& writableDir) {
  std::error_code ec;
  for (fs::directory_iterator it(writableDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code fileError;
    // symlink_status: a link of that name is not a file we wrote.
    if (!isOurLeftover(name) || !fs::is_regular_file(it->symlink_status(fileError))) continue;
    // The size is read before the removal and serves only the log, so a failure here logs 0 bytes
    // and does not stop the deletion.
    std::error_code sizeError;
    const std::uintmax_t bytes = fs::file_size(it->path(), sizeError);
    if (fs::remove(it->path(), fileError)) {
      engine::log("FILES: removed %s, left by a run that ended while writing it (%ju bytes)",
                  it->path().c_str(), sizeError ? std::uintmax_t{0} : bytes);
    }
  }
}
