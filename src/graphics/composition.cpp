/*
 * Loads a picture by name, building it from a base and overlays when the composition table lists
 * it. LoadImageComposedFrom looks the leaf up with FindComposition, loads the base into the
 * destination, then loads each overlay into the cut buffer and has ComposeMasked draw it.
 * ComposeMasked clips to the destination and hands the visible part of each row to BlendRow.
 * Overlays are drawn in record order, so later ones cover earlier ones.
 */
#include "graphics/composition.h"

#include <cstdio>
#include <cstring>

#include "graphics/bmp_image.h"
#include "graphics/picture_names.h"

namespace {

// Blends one row of n pixels: src and dst 3 bytes a pixel, mask one byte a pixel (null: opaque).
void BlendRow(uint8_t* dst, const uint8_t* src, const uint8_t* mask, int32_t n) {
  if (mask == nullptr) {
    std::memcpy(dst, src, size_t(n) * 3);
    return;
  }
  int32_t c = 0;
  while (c < n) {
    // Eight fully transparent or fully opaque pixels in one step.
    if (c + 8 <= n) {
      uint64_t run;
      std::memcpy(&run, mask + c, 8);
      if (run == ~uint64_t(0)) {
        c += 8;
        continue;
      }
      if (run == 0) {
        std::memcpy(dst + size_t(c) * 3, src + size_t(c) * 3, 24);
        c += 8;
        continue;
      }
    }
    const uint32_t m = mask[c];
    uint8_t* d = dst + size_t(c) * 3;
    const uint8_t* s = src + size_t(c) * 3;
    // Zero needs its own copy: the formula below would darken a source value of 200 to 199.
    if (m == 0) {
      d[0] = s[0], d[1] = s[1], d[2] = s[2];
    } else if (m != 255) {
      // For m 128, s 200 and d 100 this gives 99 + 50 = 149. Each term is rounded down, and the
      // sum cannot exceed 255.
      for (int k = 0; k < 3; ++k) d[k] = uint8_t((((255 - m) * s[k]) >> 8) + ((m * d[k]) >> 8));
    }
    ++c;
  }
}

// folder (name up to and including its last '\') + a 16-byte leaf field into out; false when it
// does not fit.
bool JoinPath(char (&out)[kPictureNameSize], const char* name, size_t folderLength,
              const char* field) {
  // The precision stops at 16 bytes, so a field filled to its end needs no terminator. snprintf
  // returns the full length wanted, which exposes a cut path.
  const int n = std::snprintf(out, sizeof(out), "%.*s%.16s", int(folderLength), name, field);
  return n >= 0 && size_t(n) < sizeof(out);
}

}  // namespace

const CompositionRecord* FindComposition(const PicturePacks& packs, const char* leaf) {
  int32_t count = packs.m_compCount;
  if (count > kCompRecordMax) count = kCompRecordMax;
  for (int32_t i = 0; i < count; ++i) {
    if (FieldEquals(packs.m_compRecords[i].name, sizeof(CompositionRecord::name), leaf)) {
      return &packs.m_compRecords[i];
    }
  }
  return nullptr;
}

bool ComposeMasked(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize, int32_t x,
                   int32_t y, bool masked) {
  BmpView d, s, m;
  if (!ParseBmp(dst, dstSize, &d) || !ParseBmp(src, srcSize, &s)) return false;
  if (d.bytesPerPixel != 3 || s.bytesPerPixel != 3) return false;
  const bool haveMask = masked && ParseBmpMask(src, srcSize, s, &m);

  // Columns of the source that land inside the destination.
  const int64_t c0 = x < 0 ? -int64_t(x) : 0;
  // With x at -10, a source 50 wide and a destination 640 wide, columns 10 to 49 are drawn. The
  // 64-bit arithmetic keeps an extreme x from overflowing.
  const int64_t c1 = int64_t(d.width) - x < s.width ? int64_t(d.width) - x : s.width;
  if (c1 <= c0) return true;
  for (int32_t j = 0; j < s.height; ++j) {
    const int64_t dy = int64_t(y) + j;
    if (dy < 0 || dy >= d.height) continue;
    uint8_t* drow = dst + (d.Row(int32_t(dy)) - dst) + size_t(x + c0) * 3;
    const uint8_t* srow = s.Row(j) + size_t(c0) * 3;
    const uint8_t* mrow = haveMask ? m.Row(j) + c0 : nullptr;
    BlendRow(drow, srow, mrow, int32_t(c1 - c0));
  }
  return true;
}

uint32_t LoadImageComposedFrom(PicturePacks& packs, uint8_t* cut, size_t cutCapacity,
                               const char* name, uint8_t* dst, size_t dstCapacity, uint32_t& h0,
                               uint32_t& h1, uint32_t& h2, uint32_t& h3) {
  h0 = h1 = h2 = h3 = 0;
  if (name == nullptr) return 0;
  if (std::strncmp(name, g_LastImageName, sizeof(g_LastImageName)) != 0) g_LastImageName[0] = '\0';
  const char* leaf = PictureLeaf(name);
  g_SystemImage = IsSystemImageName(leaf) ? 1 : 0;

  const CompositionRecord* record = FindComposition(packs, leaf);
  if (record == nullptr) return LoadIaf(packs, name, dst, dstCapacity, h0, h1, h2, h3);

  const size_t folderLength = size_t(leaf - name);
  char path[kPictureNameSize];
  if (!JoinPath(path, name, folderLength, record->base)) return 0;
  const uint32_t size = LoadIaf(packs, path, dst, dstCapacity, h0, h1, h2, h3);
  if (size == 0) return 0;

  int32_t count = record->overlayCount;
  count = count < 0 ? 0 : count > 3 ? 3 : count;
  for (int32_t k = 0; k < count; ++k) {
    if (!JoinPath(path, name, folderLength, record->overlays[k])) continue;
    uint32_t o0, o1, o2, o3;
    // The cut buffer is reused for each overlay, so one must be drawn before the next is loaded.
    // An overlay that yields nothing is skipped and the base still counts as loaded.
    const uint32_t overlaySize = LoadIaf(packs, path, cut, cutCapacity, o0, o1, o2, o3);
    if (overlaySize == 0) continue;
    // The unsigned subtraction wraps and the cast restores the sign: an overlay at 90 over a base
    // at 100 gives -10.
    const int32_t ox = int32_t(o0 - h0);
    const int32_t oy = int32_t(o1 - h1);
    ComposeMasked(dst, size, cut, overlaySize, ox, oy, o2 == kMaskedWord);
  }
  return size;
}
