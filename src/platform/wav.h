// RIFF WAVE files: the "fmt " chunk and the "data" chunk that follows it.
//
// The reader is bounded: every chunk is cut to the RIFF chunk and to the file, a data chunk that
// claims more than the file holds gives what is there, and chunks after the data are ignored.
// Accepted: PCM (tag 1, or the extensible form 0xFFFE with the PCM subformat), 8 or 16 bits,
// 1 or 2 channels, 100..200,000 Hz; and Microsoft ADPCM (tag 2) with a valid extension
// (adpcm.h). Everything else is refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/adpcm.h"
#include "platform/audio.h"

namespace plat {

constexpr uint16_t kWaveTagPcm = 1;
constexpr uint16_t kWaveTagMsAdpcm = 2;
constexpr uint16_t kWaveTagExtensible = 0xFFFE;

// The fmt chunk as stored.
struct WavFormat {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t avg_bytes_per_sec = 0;
  uint16_t block_align = 0;
  uint16_t bits = 0;
  std::vector<uint8_t> extension;  // the bytes the extension size names (as far as present)
};

enum class WavCodec { kPcm, kMsAdpcm };

class WavReader {
 public:
  // Reads n bytes at offset into dst; returns the bytes read.
  using ReadAt = std::function<size_t(uint64_t offset, void* dst, size_t n)>;

  WavReader() = default;
  ~WavReader();
  WavReader(const WavReader&) = delete;
  WavReader& operator=(const WavReader&) = delete;

  // need_data = false reads the fmt chunk alone (a format template). False for anything that
  // is not an accepted WAVE file; the reader is then closed.
  bool Open(ReadAt read, uint64_t size, bool need_data = true);
  bool OpenFile(const std::string& real_path, bool need_data = true);
  bool OpenMemory(const uint8_t* data, size_t size, bool need_data = true);
  void Close();
  bool IsOpen() const { return open_; }

  const WavFormat& Format() const { return format_; }
  WavCodec Codec() const { return codec_; }
  // The PCM format (for ADPCM: the 16-bit format it decodes to).
  PcmFormat Pcm() const;
  const MsAdpcmDecoder& Adpcm() const { return adpcm_; }

  uint32_t DataSize() const { return data_size_; }
  uint32_t DataRead() const { return data_pos_; }
  // Reads the next bytes of the data chunk (never past its end); returns the count.
  size_t Read(void* dst, size_t n);
  void RewindData() { data_pos_ = 0; }

 private:
  bool Parse(uint64_t size, bool need_data);

  ReadAt read_;
  std::FILE* file_ = nullptr;
  bool open_ = false;
  WavFormat format_;
  WavCodec codec_ = WavCodec::kPcm;
  MsAdpcmDecoder adpcm_;
  uint64_t data_offset_ = 0;
  uint32_t data_size_ = 0;
  uint32_t data_pos_ = 0;
};

}  // namespace plat
