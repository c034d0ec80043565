// Packed data from a damaged or hostile file: a size word, then the stream. LZSS streams are
// also decoded by the plain ring model, and both must agree byte for byte.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gamekit/pack_reference.h"
#include "shell/pack_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t word = data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24;
  // Large announced sizes get a small destination: they must be refused, not written.
  const uint32_t want = PackedSize(word);
  std::vector<uint8_t> out(want <= (1u << 20) ? want : 4096);
  std::vector<uint8_t> src(data + 4, data + size);
  PackDecoder dec;
  dec.Set(src.data(), src.size(), out.data(), out.size(), word);
  const PackResult r = dec.Decode();
  if (r != PackResult::NoRoom && dec.Consumed() > src.size()) __builtin_trap();
  if (r != PackResult::NoRoom && (word & (kPackRunLength | kPackStored)) == 0) {
    const gamekit::ReferenceDecode model = gamekit::ReferenceUnpackLzss(src.data(), src.size(), want);
    if (model.result != r || model.consumed != dec.Consumed() || model.written != dec.Written() ||
        model.out != out) {
      __builtin_trap();
    }
  }
  return 0;
}
