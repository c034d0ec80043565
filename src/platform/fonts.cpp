// fontconfig look-up and FreeType rendering of the game's Japanese faces.
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/codepage.h"

namespace plat {
namespace {

// Finds a font file for each of the two families and renders single CP932 characters from it. A
// face name is reduced to a family, Entry looks up its file through fontconfig and opens it with
// FreeType once, and Font::Create takes that face and works out its metrics. Both drawing methods
// go through Prepare, which leaves the rendered bitmap in the face's glyph slot for them to copy
// out. All Font objects of a family share one face and so one slot: a bitmap is valid only until
// the next Prepare, and nothing here locks.
struct FaceEntry {
  std::string file;
  FT_Face face = nullptr;
  bool tried = false;
};

struct FontState {
  FT_Library library = nullptr;
  bool library_tried = false;
  // Entry hands out references into this map; they stay valid because inserting into a std::map
  // does not move its other elements.
  std::map<FontFamily, FaceEntry> faces;
};

FontState& State() {
  static FontState s;
  return s;
}

FT_Library Library() {
  FontState& s = State();
  // The flag is set before the attempt, so a failed start is remembered and not repeated for each
  // font.
  if (!s.library_tried) {
    s.library_tried = true;
    if (FT_Init_FreeType(&s.library) != 0) s.library = nullptr;
  }
  return s.library;
}

// The first installed family of the list, as fontconfig matches it (only an exact family hit counts).
std::string MatchFile(const char* const* families, size_t count) {
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit(FcFini);  // fontconfig's caches go with the process
    return true;
  }();
  if (!ready) return "";
  for (size_t i = 0; i < count; ++i) {
    // The string is parsed as a fontconfig pattern, where '-' and ':' have a meaning, so a family
    // name containing either would need escaping.
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(families[i]));
    if (!pat) continue;
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // fontconfig expects both substitutions, in this order, before FcFontMatch.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    if (match) {
      FcChar8* fam = nullptr;
      FcChar8* path = nullptr;
      bool same = false;
      // FcFontMatch returns the nearest font even when the family is not installed, hence the
      // comparison. A font may carry several family names, so all are checked.
      for (int k = 0; FcPatternGetString(match, FC_FAMILY, k, &fam) == FcResultMatch; ++k)
        if (strcasecmp(reinterpret_cast<const char*>(fam), families[i]) == 0) same = true;
      if (same && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
      // path points into match, so it has to be copied to file before this.
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    if (!file.empty()) return file;
  }
  return "";
}

FaceEntry& Entry(FontFamily family) {
  FaceEntry& e = State().faces[family];
  if (!e.tried) {
    // Set first so that a failure sticks too: a font installed later is not noticed until the
    // process restarts.
    e.tried = true;
    e.file = FindFontFile(family);
    FT_Library lib = Library();
    if (lib && !e.file.empty() && FT_New_Face(lib, e.file.c_str(), 0, &e.face) != 0) e.face = nullptr;
  }
  return e;
}

// Ascent and descent of the face's em box in font units: the typographic values of the OS/2
// table (they split the em of CJK faces), else the hhea values.
void CellMetrics(FT_Face face, int* ascent, int* descent) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // sTypoDescender is negative below the baseline, so the subtraction adds the two parts: 880 and
  // -120 give 1000, returned as ascent 880 and descent 120.
  if (os2 && os2->sTypoAscender > 0 && os2->sTypoAscender - os2->sTypoDescender > 0) {
    *ascent = os2->sTypoAscender;
    *descent = -os2->sTypoDescender;
  } else {
    *ascent = face->ascender;
    *descent = -face->descender;
  }
}

// Splits the code into CP932 bytes, high byte first: 0x82A0 becomes 82 A0 and yields U+3042. 0
// means no character, so code 0 itself can never be drawn.
char32_t CodePoint(uint16_t code) {
  char bytes[2];
  size_t n = 0;
  if (code > 0xFF) {
    bytes[n++] = static_cast<char>(code >> 8);
    bytes[n++] = static_cast<char>(code & 0xFF);
  } else {
    bytes[n++] = static_cast<char>(code);
  }
  std::u32string out;
  if (!Cp932ToUtf32(std::string_view(bytes, n), &out, Unconvertible::kFail) || out.size() != 1) return 0;
  return out[0];
}

}  // namespace

FontFamily FamilyOfFace(const char* face_cp932) {
  std::string name = face_cp932 ? Cp932ToUtf8(face_cp932) : std::string();
  if (name.find("明朝") != std::string::npos || strcasestr(name.c_str(), "mincho")) return FontFamily::Mincho;
  return FontFamily::Gothic;
}

std::string FindFontFile(FontFamily family) {
  static const char* const kGothic[] = {"IPAGothic", "Noto Sans CJK JP", "Noto Sans JP"};
  static const char* const kMincho[] = {"IPAMincho", "Noto Serif CJK JP", "Noto Serif JP"};
  // The counts must match the array lengths, and the array order is the order of preference.
  return family == FontFamily::Mincho ? MatchFile(kMincho, 3) : MatchFile(kGothic, 3);
}

bool FontFaceAvailable(const char* face_cp932) { return Entry(FamilyOfFace(face_cp932)).face != nullptr; }

bool Font::Create(const char* face_cp932, int height, int weight) {
  // Cleared before any check, so a failed Create leaves the font invalid even if it was usable
  // before.
  face_ = nullptr;
  if (height <= 0) return false;
  FaceEntry& e = Entry(FamilyOfFace(face_cp932));
  if (!e.face) return false;
  auto* face = e.face;
  int asc = 0, desc = 0;
  CellMetrics(face, &asc, &desc);
  if (asc + desc <= 0) return false;
  face_ = face;
  height_ = height;
  weight_ = weight;
  // The game lays a double-byte character out as a square of the font height, as the faces it
  // names are drawn; our substitutes have taller cells than their em, so the em is the height
  // and the ascent keeps the face's proportion of the cell.
  em_pixels_64_ = height * 64;
  // Rounds to the nearest pixel: with 880 and 120 at height 24, (21120 + 500) / 1000 is 21,
  // leaving 3 for Descent().
  ascent_ = static_cast<int>((static_cast<int64_t>(asc) * height + (asc + desc) / 2) / (asc + desc));
  return true;
}

bool Font::Prepare(uint16_t code, bool mono) const {
  if (!face_) return false;
  auto* face = static_cast<FT_Face>(face_);
  char32_t cp = CodePoint(code);
  if (cp == 0) return false;
  FT_UInt index = FT_Get_Char_Index(face, cp);
  // Index 0 is the face's missing-glyph box, which is reported as a failure and not drawn.
  if (index == 0) return false;
  // Set on every call because another Font of the family may have left its own size on the shared
  // face. At 72 dpi a point is a pixel, so the value is in 1/64 pixels; width 0 means the same as
  // the height.
  if (FT_Set_Char_Size(face, 0, em_pixels_64_, 72, 72) != 0) return false;
  // Embedded bitmaps are skipped so that the glyph arrives as an outline, which the emboldening
  // below needs.
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(face, index, flags) != 0) return false;
  // The strength grows with the size: at height 24 it is 1536 / 24 = 64, one pixel. It must
  // precede rendering, and the advance stays that of the regular glyph.
  if (weight_ >= 600 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Outline_Embolden(&face->glyph->outline, em_pixels_64_ / 24);
  return FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0;
}

bool Font::GetGrayGlyph(uint16_t code, GrayGlyph* out) const {
  if (!out || !Prepare(code, false)) return false;
  FT_GlyphSlot slot = static_cast<FT_Face>(face_)->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  out->black_width = static_cast<int>(bm.width);
  out->black_height = static_cast<int>(bm.rows);
  out->origin_x = slot->bitmap_left;
  out->origin_y = slot->bitmap_top;
  // The advance is in 1/64 pixels; adding 32 rounds it to the nearest: 1500 becomes 1532 >> 6 =
  // 23.
  out->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out->pitch = (out->black_width + 3) & ~3;
  // The zero fill also sets the padding bytes. A blank such as a space gives an empty box but
  // still succeeds with its advance.
  out->levels.assign(static_cast<size_t>(out->pitch) * out->black_height, 0);
  for (int r = 0; r < out->black_height; ++r) {
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    uint8_t* dst = out->levels.data() + static_cast<size_t>(r) * out->pitch;
    // Scales 0..255 coverage to 0..64 with rounding: 255 gives 64, 128 gives 32 and 1 gives 0.
    for (int c = 0; c < out->black_width; ++c) dst[c] = static_cast<uint8_t>((src[c] * 64 + 127) / 255);
  }
  return true;
}

int Font::DrawInk(uint16_t code, uint8_t* surface, int width, int height, int pitch, bool bottom_up, int x,
                  int y) const {
  if (!surface || width <= 0 || height <= 0 || !Prepare(code, true)) return -1;
  FT_GlyphSlot slot = static_cast<FT_Face>(face_)->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  int left = x + slot->bitmap_left;
  // The baseline lies ascent_ below the cell's top and bitmap_top is measured up from it: y 10,
  // ascent 21 and bitmap_top 19 put the first row at 12.
  int top = y + ascent_ - slot->bitmap_top;
  for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
    int py = top + r;
    if (py < 0 || py >= height) continue;
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    uint8_t* row = surface + static_cast<ptrdiff_t>(bottom_up ? height - 1 - py : py) * pitch;
    for (int c = 0; c < static_cast<int>(bm.width); ++c) {
      int px = left + c;
      if (px < 0 || px >= width) continue;
      // One bit per pixel, highest bit first: column 10 is bit 0x20 of byte 1.
      if (src[c >> 3] & (0x80 >> (c & 7))) row[px] = 255;
    }
  }
  // Returned even when the clipping left nothing to draw, so the caller's pen still moves on.
  return static_cast<int>((slot->advance.x + 32) >> 6);
}

}  // namespace plat
