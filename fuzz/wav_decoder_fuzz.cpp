// Fuzz target: the WAV reader of the asset generator (it reads what the speech synthesiser
// wrote) takes any bytes without crashing, and what it accepts is audio in range.
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/asset_gen/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<std::vector<float>> samples =
      asset_gen::decodeWav(std::string(reinterpret_cast<const char*>(data), size));
  if (!samples) return 0;
  assert(samples->size() <= size * 6);  // 16-bit samples, at most 8 kHz resampled to 22050 Hz
  for (float sample : *samples) assert(std::isfinite(sample) && std::fabs(sample) <= 1.0f);
  return 0;
}
