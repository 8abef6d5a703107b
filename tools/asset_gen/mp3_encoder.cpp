#include <lame/lame.h>

#include <memory>

#include "tools/asset_gen/sound.h"

namespace asset_gen {
namespace {

constexpr int kBitRateKbps = 64;
constexpr int kQuality = 2;              // 0 best .. 9 fastest; these sounds are tiny
constexpr size_t kTagBufferSize = 8192;  // one frame at most

using LameHandle = std::unique_ptr<lame_global_flags, decltype(&lame_close)>;

LameHandle openEncoder() {
  LameHandle lame(lame_init(), lame_close);
  if (!lame) return lame;
  lame_set_num_channels(lame.get(), 1);
  lame_set_mode(lame.get(), MONO);
  lame_set_in_samplerate(lame.get(), kSampleRate);
  lame_set_out_samplerate(lame.get(), kSampleRate);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_brate(lame.get(), kBitRateKbps);
  lame_set_quality(lame.get(), kQuality);
  // The Info tag in the first frame carries the encoder delay and padding, so a looping
  // background tune loops without a gap.
  lame_set_bWriteVbrTag(lame.get(), 1);
  if (lame_init_params(lame.get()) < 0) lame.reset();
  return lame;
}

}  // namespace

std::optional<std::string> encodeMp3(const std::vector<float>& samples) {
  LameHandle lame = openEncoder();
  if (!lame) return std::nullopt;
  int count = static_cast<int>(samples.size());
  // LAME's documented worst case for one call, plus room for the flush.
  std::string out(samples.size() * 5 / 4 + 2 * 7200, '\0');
  auto* buffer = reinterpret_cast<unsigned char*>(out.data());
  int written = lame_encode_buffer_ieee_float(lame.get(), samples.data(), samples.data(), count,
                                              buffer, static_cast<int>(out.size()));
  if (written < 0) return std::nullopt;
  int flushed =
      lame_encode_flush(lame.get(), buffer + written, static_cast<int>(out.size()) - written);
  if (flushed < 0) return std::nullopt;
  out.resize(static_cast<size_t>(written + flushed));
  // The encoder reserved the first frame; fill it with the finished tag.
  std::string tag(kTagBufferSize, '\0');
  size_t tagSize =
      lame_get_lametag_frame(lame.get(), reinterpret_cast<unsigned char*>(tag.data()), tag.size());
  if (tagSize == 0 || tagSize > tag.size() || tagSize > out.size()) return std::nullopt;
  out.replace(0, tagSize, tag, 0, tagSize);
  return out;
}

}  // namespace asset_gen
