// Fuzz target: the WAV reader of the asset generator (it reads what the speech synthesiser
// wrote) takes any bytes without crashing, and what it accepts is audio in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/asset_gen/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<std::vector<float>> samples =
      asset_gen::decodeWav(std::string(reinterpret_cast<const char*>(data), size));
  if (!samples) return 0;
  // Checked without assert so the target still checks in a build without NDEBUG unset.
  if (samples->size() > size * 6) std::abort();  // 16-bit samples, at most 8 kHz to 22050 Hz
  for (float sample : *samples) {
    if (!std::isfinite(sample) || std::fabs(sample) > 1.0f) std::abort();
  }
  return 0;
}
