// Writer of the glyph cache files "FCASH%02d.FNT": 512 keys of 16 bytes (i32 uses, u32 size,
// u32 byte count, 4 character bytes), then 512 bitmaps of 32 x 32 alpha bytes (row 0 the top),
// little-endian, 532,480 bytes. Entries past those given are zero. Every key field is written as
// given (byte counts other than 1 and 2, sizes of any value), and the file can be cut or padded:
// the raw escape for damaged files.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamekit {

constexpr int kFcashEntries = 512;
constexpr int kFcashSide = 32;
constexpr size_t kFcashFileSize = 16 * 512 + 1024 * 512;

struct FcashEntry {
  int32_t uses = 0;
  uint32_t size = 0;
  uint32_t byteCount = 0;
  std::array<uint8_t, 4> bytes{};
  std::array<uint8_t, kFcashSide * kFcashSide> bitmap{};  // row-major, row 0 the top
};

// A double-byte character's entry: its two bytes, the cell size, the uses and a bitmap.
FcashEntry FcashGlyph(uint8_t lead, uint8_t trail, uint32_t size, int32_t uses);

// The file image; fileSize 0 writes the whole file, any other value cuts or zero-pads it.
std::vector<uint8_t> FcashFile(const std::vector<FcashEntry>& entries, size_t fileSize = 0);

}  // namespace gamekit
