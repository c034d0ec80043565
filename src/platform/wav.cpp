// RIFF WAVE reader.
#include "platform/wav.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Reads a WAVE file through a read function: each open call stores one in read_ and runs Parse,
// which checks the header, fills format_, picks the codec and records where the data bytes lie.
// Read then hands those bytes out in order, moving data_pos_ along. ADPCM data comes out still
// encoded, and Parse sets up the decoder that Adpcm() returns. A failed open ends with the reader
// closed.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The PCM subformat of the extensible form, after its first two bytes (the tag).
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

constexpr uint32_t kMaxFmtBytes = 4096;

}  // namespace

WavReader::~WavReader() { Close(); }

// Clearing file_ after fclose makes a second call harmless, such as the destructor's. read_ must
// go too, because the function OpenFile stores holds the same file pointer.
void WavReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  read_ = nullptr;
  open_ = false;
  data_offset_ = 0;
  data_size_ = 0;
  data_pos_ = 0;
}

bool WavReader::OpenFile(const std::string& real_path, bool need_data) {
  Close();
  std::FILE* f = std::fopen(real_path.c_str(), "rb");
  if (!f) return false;
  if (std::fseek(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    return false;
  }
  const long size = std::ftell(f);
  if (size < 0) {
    std::fclose(f);
    return false;
  }
  file_ = f;
  ReadAt read = [f](uint64_t offset, void* dst, size_t n) -> size_t {
    // long can be 32 bits wide, so a larger offset is refused before the cast. The caller sees 0
    // bytes, the same as a failed read.
    if (offset > static_cast<uint64_t>(INT32_MAX) || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) {
      return 0;
    }
    return std::fread(dst, 1, n, f);
  };
  read_ = std::move(read);
  // Calls Parse directly: Open begins with Close, which would close the file just stored.
  if (!Parse(static_cast<uint64_t>(size), need_data)) {
    Close();
    return false;
  }
  return true;
}

// The bytes are not copied. The stored function keeps the pointer, so data must stay valid until
// Close or the next open.
bool WavReader::OpenMemory(const uint8_t* data, size_t size, bool need_data) {
  return Open(
      [data, size](uint64_t offset, void* dst, size_t n) -> size_t {
        if (offset >= size) return 0;
        const size_t k = std::min<size_t>(n, size - static_cast<size_t>(offset));
        std::memcpy(dst, data + offset, k);
        return k;
      },
      size, need_data);
}

bool WavReader::Open(ReadAt read, uint64_t size, bool need_data) {
  Close();
  read_ = std::move(read);
  if (!Parse(size, need_data)) {
    Close();
    return false;
  }
  return true;
}

bool WavReader::Parse(uint64_t size, bool need_data) {
  uint8_t head[12];
  if (size < 12 || read_(0, head, 12) != 12) return false;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
  // The stored size leaves out its own 8 bytes of id and size. A 100-byte file claiming 1000 gives
  // min(100, 1008) = 100.
  const uint64_t riff_end = std::min<uint64_t>(size, 8 + static_cast<uint64_t>(U32(head + 4)));

  // Walks the chunks from pos; finds id, giving its body offset and its size cut to the RIFF end.
  const auto find = [&](uint64_t pos, const char* id, uint64_t* body, uint32_t* len, uint64_t* next) {
    while (pos + 8 <= riff_end) {
      uint8_t ck[8];
      if (read_(pos, ck, 8) != 8) return false;
      const uint32_t n = U32(ck + 4);
      const uint64_t start = pos + 8;
      if (std::memcmp(ck, id, 4) == 0) {
        *body = start;
        *len = static_cast<uint32_t>(std::min<uint64_t>(n, riff_end - start));
        *next = start + n + (n & 1u);
        return true;
      }
      // Bodies are padded to an even length: one of 5 bytes moves pos by 8 + 6. pos grows by at
      // least 8 each turn, so the walk ends.
      pos = start + n + (n & 1u);
    }
    return false;
  };

  uint64_t fmt_at = 0;
  uint32_t fmt_len = 0;
  uint64_t fmt_next = 0;
  if (!find(12, "fmt ", &fmt_at, &fmt_len, &fmt_next) || fmt_len < 16) return false;
  uint8_t fmt[kMaxFmtBytes];
  const uint32_t fmt_read = std::min(fmt_len, kMaxFmtBytes);
  if (read_(fmt_at, fmt, fmt_read) != fmt_read) return false;
  format_ = WavFormat{};
  format_.tag = U16(fmt);
  format_.channels = U16(fmt + 2);
  format_.rate = U32(fmt + 4);
  format_.avg_bytes_per_sec = U32(fmt + 8);
  format_.block_align = U16(fmt + 12);
  format_.bits = U16(fmt + 14);
  // A 16-byte fmt chunk has no extension size field. The size it names is cut to the bytes read,
  // so a 20-byte chunk naming 22 keeps 2.
  if (fmt_read >= 18) {
    const uint32_t ext = std::min<uint32_t>(U16(fmt + 16), fmt_read - 18);
    format_.extension.assign(fmt + 18, fmt + 18 + ext);
  }

  uint16_t tag = format_.tag;
  if (tag == kWaveTagExtensible) {
    const auto& e = format_.extension;
    if (e.size() < 22 || std::memcmp(e.data() + 8, kGuidTail, sizeof kGuidTail) != 0) return false;
    tag = U16(e.data() + 6);
  }
  if (tag == kWaveTagPcm) {
    codec_ = WavCodec::kPcm;
    if (!Pcm().Valid()) return false;
  } else if (tag == kWaveTagMsAdpcm && format_.tag == kWaveTagMsAdpcm) {
    // Set before Pcm() is called, since Pcm() reads codec_ and reports 16 bits here instead of the
    // stored 4.
    codec_ = WavCodec::kMsAdpcm;
    if (!Pcm().Valid() || format_.bits != 4 ||
        !adpcm_.Init(format_.channels, format_.block_align, format_.extension.data(), format_.extension.size())) {
      return false;
    }
  } else {
    return false;
  }

  if (need_data) {
    uint64_t data_next = 0;
    // The search starts after the fmt chunk. Without need_data, data_size_ stays 0 and Read
    // returns 0.
    if (!find(fmt_next, "data", &data_offset_, &data_size_, &data_next)) return false;
  }
  open_ = true;
  return true;
}

PcmFormat WavReader::Pcm() const {
  PcmFormat p;
  p.rate = format_.rate;
  p.channels = format_.channels;
  p.bits = codec_ == WavCodec::kMsAdpcm ? 16 : format_.bits;
  return p;
}

size_t WavReader::Read(void* dst, size_t n) {
  if (!open_ || data_pos_ >= data_size_) return 0;
  const size_t k = std::min<size_t>(n, data_size_ - data_pos_);
  const size_t got = read_(data_offset_ + data_pos_, dst, k);
  // Advances by what arrived, so after a short read the next call goes on from there.
  data_pos_ += static_cast<uint32_t>(got);
  return got;
}

}  // namespace plat
