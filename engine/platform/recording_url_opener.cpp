/*
 * Appends each link, duplicates included, and reports success without opening anything.
 */
#include "engine/platform/recording_url_opener.h"

namespace engine {

bool RecordingUrlOpener::openUrl(const std::string& url) {
  urls_.push_back(url);
  return true;
}

}  // namespace engine
