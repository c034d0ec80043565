// Microsoft ADPCM block decoder.
#include "platform/adpcm.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Step multipliers in 256ths, indexed by the raw code: 230 shrinks the step to about nine tenths,
// 768 triples it.
constexpr int32_t kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                     768, 614, 512, 409, 307, 230, 230, 230};

int16_t ReadI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr int64_t kMaxDelta = 1 << 24;

// One channel's running state: its coefficient pair, the step size, and the last two samples with
// s1 the newer.
struct ChannelState {
  int32_t c1, c2, delta, s1, s2;
  int16_t Next(uint32_t code) {
    // Codes 8 to 15 stand for -8 to -1.
    const int32_t signed_code = code >= 8 ? static_cast<int32_t>(code) - 16 : static_cast<int32_t>(code);
    // 64-bit sums: hostile coefficients and steps must not overflow. A valid stream keeps the step
    // far below the cap, where a sample saturates at any code anyway.
    const int64_t predicted = ((int64_t{s1} * c1 + int64_t{s2} * c2) >> 8) + int64_t{signed_code} * delta;
    const int32_t sample = static_cast<int32_t>(std::clamp<int64_t>(predicted, -32768, 32767));
    s2 = s1;
    s1 = sample;
    // Adapts the step only after the sample has used the old one. A step of 100 becomes 239 after
    // code 7 and 89 after code 0. The floor of 16 matters because a step of 1 would round down to
    // 0 and stay there.
    delta = static_cast<int32_t>(std::clamp<int64_t>((int64_t{kAdaptation[code]} * delta) >> 8, 16, kMaxDelta));
    return static_cast<int16_t>(sample);
  }
};

}  // namespace

// Clears channels_ first and sets it again only after every check, so a failed call leaves a
// decoder that yields no frames.
bool MsAdpcmDecoder::Init(uint16_t channels, uint16_t block_align, const uint8_t* ext, size_t ext_len) {
  channels_ = 0;
  if (channels != 1 && channels != 2) return false;
  if (block_align <= 7u * channels || !ext || ext_len < 4) return false;
  const uint32_t spb = ReadU16(ext);
  const uint32_t ncoef = ReadU16(ext + 2);
  if (ncoef == 0 || ext_len < 4 + 4 * static_cast<size_t>(ncoef)) return false;
  // Two frames come from the header and the rest from 4-bit codes. A 256-byte block holds at most
  // 500 frames in mono and 244 in stereo.
  const uint32_t max_frames = 2 + (block_align - 7u * channels) * 2u / channels;
  if (spb < 2 || spb > max_frames) return false;
  coef_.resize(2 * ncoef);
  for (uint32_t i = 0; i < 2 * ncoef; ++i) coef_[i] = ReadI16(ext + 4 + 2 * i);
  channels_ = channels;
  block_align_ = block_align;
  frames_per_block_ = spb;
  return true;
}

uint32_t MsAdpcmDecoder::FramesInBlock(uint32_t n) const {
  if (channels_ == 0 || n < 7u * channels_) return 0;
  n = std::min(n, block_align_);
  return std::min(frames_per_block_, 2 + (n - 7u * channels_) * 2u / channels_);
}

uint64_t MsAdpcmDecoder::DecodedSize(uint64_t src_bytes) const {
  if (channels_ == 0) return 0;
  const uint64_t whole = src_bytes / block_align_;
  const uint32_t rest = static_cast<uint32_t>(src_bytes % block_align_);
  return (whole * frames_per_block_ + FramesInBlock(rest)) * channels_ * 2u;
}

uint32_t MsAdpcmDecoder::DecodeBlock(const uint8_t* src, uint32_t n, int16_t* dst) const {
  const uint32_t frames = FramesInBlock(n);
  if (frames == 0) return 0;
  const uint32_t ch = channels_;
  ChannelState st[2]{};
  bool valid = true;
  for (uint32_t c = 0; c < ch; ++c) {
    const uint32_t pred = src[c];
    // Testing the index of the pair's second value covers both. With 7 pairs, predictor 6 reads
    // entry 13 of 14 and predictor 7 is refused.
    if (pred * 2 + 1 >= coef_.size()) {
      valid = false;
      break;
    }
    st[c].c1 = coef_[2 * pred];
    st[c].c2 = coef_[2 * pred + 1];
    // In stereo the deltas start at byte 2, the newer samples at 6, the older at 10 and the codes
    // at 14.
    st[c].delta = ReadI16(src + ch + 2 * c);
    st[c].s1 = ReadI16(src + 3 * ch + 2 * c);
    st[c].s2 = ReadI16(src + 5 * ch + 2 * c);
  }
  if (!valid) {
    // Silence has the block's normal length, so later sound keeps its place in time.
    std::memset(dst, 0, static_cast<size_t>(frames) * ch * 2);
    return frames;
  }
  for (uint32_t c = 0; c < ch; ++c) {
    dst[c] = static_cast<int16_t>(st[c].s2);
    if (frames > 1) dst[ch + c] = static_cast<int16_t>(st[c].s1);
  }
  const uint8_t* codes = src + 7 * ch;
  // FramesInBlock returns 0 or at least 2, so this cannot wrap.
  const uint32_t total = (frames - 2) * ch;  // codes to decode, one per sample
  for (uint32_t i = 0; i < total; ++i) {
    const uint32_t byte = codes[i / 2];
    const uint32_t code = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
    const uint32_t c = i % ch;
    dst[2 * ch + i] = st[c].Next(code);
  }
  return frames;
}

// Stops at the first block whose PCM does not fit and leaves it unconsumed, so a destination
// smaller than one block's PCM makes no progress. A final remainder too short for a header is
// consumed but produces nothing.
size_t MsAdpcmDecoder::Convert(const uint8_t* src, size_t src_len, uint8_t* dst, size_t dst_cap,
                               bool last, size_t* src_used) const {
  size_t used = 0, out = 0;
  std::vector<int16_t> pcm(static_cast<size_t>(frames_per_block_) * channels_);
  while (channels_ != 0) {
    const size_t left = src_len - used;
    uint32_t n;
    if (left >= block_align_) {
      n = block_align_;
    } else if (last && left > 0) {
      n = static_cast<uint32_t>(left);
    } else {
      break;
    }
    const size_t bytes = static_cast<size_t>(FramesInBlock(n)) * channels_ * 2;
    if (bytes > dst_cap - out) break;
    if (bytes > 0) {
      DecodeBlock(src + used, n, pcm.data());
      std::memcpy(dst + out, pcm.data(), bytes);
    }
    out += bytes;
    used += n;
  }
  if (src_used) *src_used = used;
  return out;
}

}  // namespace plat
