/*
 * Lays glyph entries out as a cache file image in memory, entry i taking slot i of both the key
 * table and the bitmap table.
 */
#include "gamekit/glyph_cache_writer.h"

#include <algorithm>

namespace gamekit {
namespace {

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

// The bitmap stays zero here; a caller that wants visible pixels fills it in afterwards.
FcashEntry FcashGlyph(uint8_t lead, uint8_t trail, uint32_t size, int32_t uses) {
  FcashEntry e;
  e.uses = uses;
  e.size = size;
  e.byteCount = 2;
  e.bytes = {lead, trail, 0, 0};
  return e;
}

std::vector<uint8_t> FcashFile(const std::vector<FcashEntry>& entries, size_t fileSize) {
  std::vector<uint8_t> out(kFcashFileSize, 0);
  // Entries past 512 are dropped, which keeps the copies below inside the buffer.
  const size_t n = std::min<size_t>(entries.size(), kFcashEntries);
  for (size_t i = 0; i < n; ++i) {
    const FcashEntry& e = entries[i];
    uint8_t* key = &out[i * 16];
    Put32(key, uint32_t(e.uses));
    Put32(key + 4, e.size);
    Put32(key + 8, e.byteCount);
    std::copy(e.bytes.begin(), e.bytes.end(), key + 12);
    std::copy(e.bitmap.begin(), e.bitmap.end(), out.begin() + 16 * kFcashEntries + i * 1024);
  }
  // Resizing comes last, so a small size cuts off bitmaps first and then keys.
  if (fileSize != 0) out.resize(fileSize, 0);
  return out;
}

}  // namespace gamekit
