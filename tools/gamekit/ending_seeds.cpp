/*
 * Builds two staff-roll fuzz inputs, each a head with two small picture records followed by a
 * timeline of 16-bit words, 32-bit values and strings. Fields carry no tags, so dropping or
 * inserting one changes the meaning of all that follow.
 */
#include "gamekit/ending_seeds.h"

#include <string>

#include "gamekit/pack_writer.h"
#include "gamekit/picture_writer.h"

namespace gamekit {
namespace {

Bytes U16(size_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// The extra byte takes in the terminating NUL, which marks the string's end in the stream.
Bytes Str(const std::string& s) { return Bytes(s.c_str(), s.c_str() + s.size() + 1); }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

std::vector<FuzzSeed> StaffRollSeeds() {
  // The records use different packings, so one input holds both.
  const Bytes a = IafRecordOf(GradientImage(16, 12, 0x102030, 0xF0E0D0), 0, 0, PackMode::Lzss);
  const Bytes b = IafRecordOf(SolidImage(8, 8, 0x405060), 0, 0, PackMode::RunLength);
  // Both sizes come before the records, so the records can be split without parsing them.
  auto head = [&](uint8_t press) { return Cat({{press}, U16(a.size()), U16(b.size()), a, b}); };
  // 147 cue 0 and cue 1, 146 entry 1 again, 145 at 2 ms per pixel.
  const Bytes timeline =
      Cat({U16(1), U16(0), U16(0), U16(0), U32(0xFFFFFFFF), U16(1), U16(1), U16(3), U16(0),
           U32(64), U16(2), U16(1), Str("B"), U16(0), U16(1), U16(5), U16(0), U16(0), U16(2)});
  // 146 with the reset form, then 145 at once.
  const Bytes reset = Cat({U16(2), U16(255), Str("XY"), U16(0), U16(0), U16(5), U16(3), U16(1),
                           U16(0)});
  return {{"timeline", Cat({head(250), timeline})}, {"reset", Cat({head(40), reset})}};
}

}  // namespace gamekit
