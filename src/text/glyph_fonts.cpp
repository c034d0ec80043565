#include "text/glyph_fonts.h"

#include "platform/codepage.h"

// "ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ ゴシック": fonts.h maps them to the installed Japanese faces.
const char* const g_FontFaces[3] = {
    "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E",
    "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9",
    "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E",
};

namespace {

// A handful of fonts by face, height and weight; the oldest makes room for a new one.
struct FontSlot {
  int32_t face = -1;
  int32_t height = 0;
  int32_t weight = 0;
  bool valid = false;
  plat::Font font;
};
constexpr int kFontSlots = 16;
FontSlot s_fonts[kFontSlots];
int s_nextSlot = 0;

}  // namespace

int32_t GlyphFontIndex(int32_t fontIndex) { return fontIndex >= 0 && fontIndex <= 2 ? fontIndex : 0; }

int32_t GlyphWeight(int32_t fontIndex, int32_t size, int32_t weight) {
  if (GlyphFontIndex(fontIndex) == 0 && size >= 21) return static_cast<int32_t>(int64_t{weight} * 3 / 5);
  return weight;
}

const plat::Font* GlyphFont(int32_t fontIndex, int32_t height, int32_t weight) {
  const int32_t face = GlyphFontIndex(fontIndex);
  for (FontSlot& s : s_fonts) {
    if (s.face == face && s.height == height && s.weight == weight) return s.valid ? &s.font : nullptr;
  }
  FontSlot& s = s_fonts[s_nextSlot];
  s_nextSlot = (s_nextSlot + 1) % kFontSlots;
  s.face = face;
  s.height = height;
  s.weight = weight;
  s.valid = s.font.Create(g_FontFaces[face], height, weight);
  return s.valid ? &s.font : nullptr;
}

int GlyphByteCount(const uint8_t* chars) { return plat::IsLeadByte(chars[0]) ? 2 : 1; }

uint16_t GlyphCode(const uint8_t* chars, int n) {
  return n == 2 ? static_cast<uint16_t>(chars[0] << 8 | chars[1]) : chars[0];
}
