// Memory, files and small number helpers.
#include <cstring>
#include <string>

#include "platform/system.h"
#include "shell/utilities.h"

void ZeroMem(void* dst, size_t n) {
  if (n != 0) std::memset(dst, 0, n);
}

// The forward order matters when the ranges overlap: moving data down works, while dst = src + 1
// repeats the first byte through the whole range.
void* CopyMem(void* dst, const void* src, size_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  for (size_t i = 0; i < n; ++i) d[i] = s[i];
  return dst;
}

int GetAppDataFolder(char* buf, size_t cap) {
  if (cap == 0) return 0;
  std::string folder = plat::AppDataFolder("");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  int result = 1;
  if (folder.empty() || folder.size() + 1 > cap) {
    folder = ".";
    result = 0;
  }
  // Only a cap of 1 still fails to hold "." and its NUL; buf then becomes the empty string.
  const size_t n = folder.size() + 1 > cap ? cap - 1 : folder.size();
  std::memcpy(buf, folder.data(), n);
  buf[n] = '\0';
  return result;
}

// The scale runs from -3000 upwards: v = -1000 at p = 50 gives 2000 * 50 / 100 - 3000 = -2000; p =
// 0 gives -3000 and p = 100 gives v back.
int ScaleVolume(int v, int p) { return (v + 3000) * p / 100 - 3000; }

void ReduceAspectRatio(int w, int h, AspectRatio* out) {
  if (w <= 0 || h <= 0) {
    *out = AspectRatio{1, 1};
    return;
  }
  int a = w > h ? w : h;
  int b = w > h ? h : w;
  // Euclid's algorithm leaves the divisor in a: 1920 and 1080 go through 840, 240 and 120, giving
  // 16 : 9. 1280 x 800 gives 8 : 5, reported below as 16 : 10.
  while (b != 0) {
    const int r = a % b;
    a = b;
    b = r;
  }
  out->w = w / a;
  out->h = h / a;
  if (out->w == 8) {
    out->w = 16;
    out->h *= 2;
  }
}

namespace {

struct DigitGlyph {
  int32_t w;
  int32_t sx;
};
// The digit strip: glyph k is 8 wide at source x 8k (glyph 13 is 16 wide), all 16 high.
constexpr DigitGlyph kDigitGlyphs[kDigitGlyphCount] = {
    {8, 0},  {8, 8},  {8, 16}, {8, 24}, {8, 32}, {8, 40},  {8, 48},
    {8, 56}, {8, 64}, {8, 72}, {8, 80}, {8, 88}, {8, 96}, {16, 104},
};
constexpr int32_t kDigitGlyphHeight = 16;

}  // namespace

// A gap widens the layout without using a record, so codes 1, 255, 13 give two records at x 0 and
// 16 and a width of 32.
GlyphLayout LayoutNumberGlyphs(const uint8_t* codes, BlitRect* records, int count) {
  GlyphLayout layout;
  for (int i = 0; i < count; ++i) {
    const uint8_t k = codes[i];
    if (k >= kDigitGlyphCount) {  // 255 is the gap; unknown codes are treated the same way
      layout.width += kDigitGlyphs[0].w;
      continue;
    }
    const DigitGlyph& g = kDigitGlyphs[k];
    records[layout.records++] = BlitRect{layout.width, 0, g.w, kDigitGlyphHeight, g.sx, 0};
    layout.width += g.w;
  }
  return layout;
}
