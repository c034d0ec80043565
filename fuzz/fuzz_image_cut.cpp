// Cuts of picture sheets from damaged or hostile decoded pictures: the header fields (sizes,
// offsets, depths, the mask behind the colour image) come from the data, and so do the rectangle
// and the cut's kind (plain, or with the sheet's bottom rows as its end cap).
//
// Input: x, y, w, h as four i16 (little-endian), one flag byte (bit 0: the sheet counts as
// masked, bit 1: end cap, bit 2: a cut buffer of 64 KiB instead of 4 MiB), then the sheet.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/image_cut.h"

namespace {

int16_t I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  static std::vector<uint8_t> out(4194304);
  const CutRect rect{I16(data), I16(data + 2), I16(data + 4), I16(data + 6)};
  const uint8_t flags = data[8];
  // The sheet alone, in a buffer of exactly its size, so that every overread is caught.
  const std::vector<uint8_t> sheet(data + 9, data + size);
  const size_t room = (flags & 4) != 0 ? 65536 : out.size();
  CutSheetRect(sheet.data(), sheet.size(), (flags & 1) != 0, rect, (flags & 2) != 0, out.data(),
               room);
  return 0;
}
