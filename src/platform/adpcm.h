// Microsoft ADPCM (WAVE format tag 2) to signed 16-bit PCM.
//
// A block holds, per channel interleaved: the predictor index (1 byte each), then the delta,
// the newer and the older of two starting samples (16-bit little-endian each); then 4-bit codes,
// high nibble first, alternating channels in stereo. The older starting sample is the block's
// first frame, the newer its second. The coefficient pairs come from the fmt chunk's extension:
//   u16 samples per block, u16 number of coefficient pairs, then (i16 c1, i16 c2) per pair.
// A short last block decodes to as many frames as its codes give.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

class MsAdpcmDecoder {
 public:
  // False for an unusable layout: channels other than 1 or 2, a block too small for its
  // header, no coefficients, an extension shorter than it says, or a samples-per-block value
  // below 2 or above what the block holds.
  bool Init(uint16_t channels, uint16_t block_align, const uint8_t* extension, size_t extension_len);

  uint16_t Channels() const { return channels_; }
  uint32_t BlockAlign() const { return block_align_; }
  uint32_t FramesPerBlock() const { return frames_per_block_; }
  uint32_t BlockPcmBytes() const { return frames_per_block_ * channels_ * 2u; }
  // Frames that a block of n bytes (n <= BlockAlign) decodes to; 0 when n cannot hold a header.
  uint32_t FramesInBlock(uint32_t n) const;
  // PCM bytes that src_bytes of data decode to (whole blocks and a short last one).
  uint64_t DecodedSize(uint64_t src_bytes) const;

  // Decodes one block of n bytes (n <= BlockAlign) into dst, which has room for FramesInBlock(n)
  // frames. A block naming a predictor outside the table decodes to silence. Returns the frames.
  uint32_t DecodeBlock(const uint8_t* src, uint32_t n, int16_t* dst) const;

  // Converts whole blocks from src while their PCM fits in dst_cap bytes; with last = true a
  // short block at the end of src is converted too (when it fits). src_used gets the source bytes
  // consumed; returns the PCM bytes written.
  size_t Convert(const uint8_t* src, size_t src_len, uint8_t* dst, size_t dst_cap, bool last,
                 size_t* src_used) const;

 private:
  uint16_t channels_ = 0;
  uint32_t block_align_ = 0;
  uint32_t frames_per_block_ = 0;
  std::vector<int16_t> coef_;  // c1, c2 pairs
};

}  // namespace plat
