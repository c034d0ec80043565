// A glyph cache file "FCASH%02d.FNT" from a damaged or hostile disk, through the engine's reader.
//
// Input: byte 0 chooses the file's length: 0 the rest as it is; 1 the whole layout's length, 2 one
// byte short of it, 3 one byte over (the rest at the start, zeros after); then the file's bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "graphics/gfx_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::InScratch here("fuzz_glyph_cache");
  const std::string path = "FCASH00.FNT";
  const uint8_t* body = data + 1;
  const size_t body_len = size - 1;
  size_t file_len = body_len;
  switch (data[0] % 4) {
    case 1: file_len = kGlyphCacheFileSize; break;
    case 2: file_len = kGlyphCacheFileSize - 1; break;
    case 3: file_len = kGlyphCacheFileSize + 1; break;
    default: break;
  }
  std::vector<uint8_t> file(file_len);
  if (file_len > 0) std::memcpy(file.data(), body, std::min(body_len, file_len));
  if (!fuzz::WriteFile(path, file.data(), file.size())) return 0;

  static GlyphCache cache;
  ReadGlyphCacheFile(path.c_str(), &cache);
  const bool whole = file_len >= kGlyphCacheFileSize;
  if (cache.count != (whole ? kGlyphCacheKeys : 0)) __builtin_trap();
  if (whole) {
    if (std::memcmp(cache.keys, file.data(), kGlyphKeyBytes) != 0 ||
        std::memcmp(cache.pages.get(), file.data() + kGlyphKeyBytes,
                    kGlyphCacheKeys * kGlyphPageSize) != 0)
      __builtin_trap();
  } else {
    const uint8_t* keys = reinterpret_cast<const uint8_t*>(cache.keys);
    if (std::any_of(keys, keys + kGlyphKeyBytes, [](uint8_t b) { return b != 0; })) __builtin_trap();
  }
  // Every key has its own page.
  for (int i = 0; i < kGlyphCacheKeys; ++i) {
    if (cache.bitmaps[i] != cache.pages.get() + i * kGlyphPageSize) __builtin_trap();
  }
  return 0;
}
