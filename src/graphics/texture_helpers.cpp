/*
 * Turns BMP, DDS and raw pixel memory into textures, patches parts of existing ones and copies a
 * texture out as a DDS block. New textures come from MakeTexture and are then filled through a
 * Locked, whose destructor ends the lock on each way out. The rectangle functions run ClipRect
 * before touching texels, so their row loops carry no bounds checks. Mask bytes run opposite to
 * alpha: 0 is opaque and 255 clear. g_SystemImage and g_WindowOpacity are read at the time of a
 * fill or blit, so a texture already filled keeps its alpha when they change.
 */
#include "graphics/texture_helpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/dds_image.h"
#include "graphics/texture_rows.h"
#include "save/options.h"

namespace {

// A locked whole texture, unlocked when it goes. With an image size: the caller writes every
// texel of the image's area (LockImage).
class Locked {
 public:
  explicit Locked(plat::GpuTexture* tex) : tex_(tex) {
    // A failed lock drops the pointer, so ok() reports false and the destructor does not unlock
    // what was never locked.
    if (tex_ != nullptr && tex_->Lock(nullptr, &lr_) != plat::GpuStatus::Ok) tex_ = nullptr;
  }
  Locked(plat::GpuTexture* tex, int32_t w, int32_t h) : tex_(tex) {
    if (tex_ != nullptr && tex_->LockImage(w, h, &lr_) != plat::GpuStatus::Ok) tex_ = nullptr;
  }
  // A rectangle: Row(y) is row y of the rectangle, and the unlock looks over its rows alone.
  Locked(plat::GpuTexture* tex, const plat::GpuRect& rect) : tex_(tex) {
    if (tex_ != nullptr && tex_->Lock(&rect, &lr_) != plat::GpuStatus::Ok) tex_ = nullptr;
  }
  ~Locked() {
    if (tex_ != nullptr) tex_->Unlock();
  }
  // Unlocks an image lock with the rows' classification from what was written.
  void Release(const plat::GpuRowSpan* rows) {
    if (tex_ != nullptr) tex_->UnlockImage(rows);
    // Forgetting the texture keeps the destructor from unlocking a second time; ok() is false from
    // here on and Row must not be used.
    tex_ = nullptr;
  }
  // A copy would unlock the same texture twice.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  bool ok() const { return tex_ != nullptr; }
  uint32_t* Row(int32_t y) const {
    // The pitch is in bytes, so the step is made on the byte pointer before the cast to texels. No
    // range check: y must lie inside the locked area.
    return reinterpret_cast<uint32_t*>(lr_.bits + static_cast<size_t>(y) * lr_.pitch);
  }

 private:
  // Not owned. Null means that no lock is held, whether through a null texture, a failed lock or
  // an earlier Release.
  plat::GpuTexture* tex_;
  plat::GpuLockedRect lr_;
};

// Writes the image (and mask alpha) into the top-left of the texture, clipped to it.
void FillFromBmp(plat::GpuTexture* tex, const BmpView& img, const BmpView* mask) {
  const int32_t w = std::min(img.width, tex->Width());
  const int32_t h = std::min(img.height, tex->Height());
  Locked lock(tex, w, h);
  if (!lock.ok()) return;
  const uint8_t* alpha = StandardMaskAlpha();
  uint8_t system[256];
  // MaskAlpha depends on two globals, so its 256 results are worked out once per fill instead of
  // once per texel. Without a mask the table is not needed.
  if (mask != nullptr && g_SystemImage != 0) {
    for (int m = 0; m < 256; ++m) system[m] = MaskAlpha(static_cast<uint8_t>(m));
    alpha = system;
  }
  // One entry for each row of the locked area, in row order: Release hands the array over with no
  // count.
  std::vector<plat::GpuRowSpan> spans(static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y) {
    spans[y] = ConvertBmpRow(lock.Row(y), img.Row(y), mask != nullptr ? mask->Row(y) : nullptr,
                             w, img.bytesPerPixel, alpha);
  }
  lock.Release(spans.data());
}

// Checks the size, creates the texture and, when a picture is given, records both sizes in it.
// Nothing is written to the picture on failure. The texels are left for the caller to fill.
TexturePtr MakeTexture(SpriteBase* picture, plat::GpuDevice* device, int32_t w, int32_t h) {
  int32_t tw = 0, th = 0;
  if (device == nullptr || !CalcTextureSize(w, h, &tw, &th)) return nullptr;
  TexturePtr tex = device->CreateTexture(w, h);
  if (tex == nullptr) return nullptr;
  if (picture != nullptr) {
    // iw and ih hold the image's size, qw and qh that of the texture, which may be larger; the
    // sides are read back from the texture itself.
    picture->iw = w;
    picture->ih = h;
    picture->qw = tex->Width();
    picture->qh = tex->Height();
  }
  return tex;
}

TexturePtr FromBmp(SpriteBase* picture, plat::GpuDevice* device, const uint8_t* bmp, size_t size,
                   bool masked) {
  BmpView img;
  // One byte per pixel is refused here, before a texture is made or the picture changed.
  if (!ParseBmp(bmp, size, &img) || img.bytesPerPixel == 1) return nullptr;
  TexturePtr tex = MakeTexture(picture, device, img.width, img.height);
  if (tex == nullptr) return nullptr;
  BmpView mask;
  // A mask that was asked for but cannot be parsed is no failure: the image is then loaded as if
  // unmasked.
  const bool haveMask = masked && ParseBmpMask(bmp, size, img, &mask);
  FillFromBmp(tex.get(), img, haveMask ? &mask : nullptr);
  return tex;
}

// Clips a rectangle to a source of sw x sh and a destination of dw x dh; false when empty.
bool ClipRect(DrawRect* r, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  if (r->w <= 0 || r->h <= 0) return false;
  // x0..x1 and y0..y1 are offsets within the rectangle, in 64 bits so that negating or subtracting
  // extreme coordinates cannot overflow. With w 100, srcX 0, dstX -10, a source 64 wide and a
  // destination 256 wide, x0 is 10 and x1 is 64: the result is srcX 10, dstX 0, w 54.
  int64_t x0 = 0, y0 = 0, x1 = r->w, y1 = r->h;
  x0 = std::max<int64_t>({x0, -static_cast<int64_t>(r->srcX), -static_cast<int64_t>(r->dstX)});
  y0 = std::max<int64_t>({y0, -static_cast<int64_t>(r->srcY), -static_cast<int64_t>(r->dstY)});
  x1 = std::min<int64_t>({x1, static_cast<int64_t>(sw) - r->srcX, static_cast<int64_t>(dw) - r->dstX});
  y1 = std::min<int64_t>({y1, static_cast<int64_t>(sh) - r->srcY, static_cast<int64_t>(dh) - r->dstY});
  if (x0 >= x1 || y0 >= y1) return false;
  // Source and destination move by the same offset, so each remaining pixel still lands where it
  // would have without clipping. A rejected rectangle is left unchanged.
  r->srcX += static_cast<int32_t>(x0);
  r->dstX += static_cast<int32_t>(x0);
  r->srcY += static_cast<int32_t>(y0);
  r->dstY += static_cast<int32_t>(y0);
  r->w = static_cast<int32_t>(x1 - x0);
  r->h = static_cast<int32_t>(y1 - y0);
  return true;
}

// One row of a blit, w pixels: the colour opaque without a mask; with one, alpha[mask byte],
// except that a mask byte of 255 over a texel of alpha 0 leaves the texel alone.
void BlitRow(uint32_t* dst, const uint8_t* colour, const uint8_t* mask, int32_t w, int32_t bpp,
             const uint8_t alpha[256]) {
  // Masked rows pass through a fixed stack buffer in pieces: 1200 pixels go as 512, 512 and 176.
  constexpr int32_t kChunk = 512;
  uint32_t converted[kChunk];
  for (int32_t x = 0; x < w; x += kChunk) {
    const int32_t n = std::min(kChunk, w - x);
    const uint8_t* c = colour + static_cast<size_t>(x) * bpp;
    if (mask == nullptr) {
      ConvertBmpRow(dst + x, c, nullptr, n, bpp, alpha);
      continue;
    }
    const uint8_t* m = mask + x;
    // Converted aside rather than in place, because the test below needs the alpha the texel had
    // before.
    ConvertBmpRow(converted, c, m, n, bpp, alpha);
    uint32_t* d = dst + x;
    for (int32_t i = 0; i < n; ++i) {
      const bool keep = m[i] == 255 && (d[i] >> 24) == 0;
      d[i] = keep ? d[i] : converted[i];
    }
  }
}

}  // namespace

bool CalcTextureSize(int32_t w, int32_t h, int32_t* tw, int32_t* th) {
  const int a = plat::GpuTextureSide(w);
  const int b = plat::GpuTextureSide(h);
  // Both outputs are set to 0 on failure, so a caller never reads stale sides.
  if (w < 1 || h < 1 || a == 0 || b == 0) {
    *tw = *th = 0;
    return false;
  }
  *tw = a;
  *th = b;
  return true;
}

uint8_t MaskAlpha(uint8_t m) {
  const int a = 255 - m;
  // Only mask byte 1 gives 254. In system image mode it stands for the window's opacity setting:
  // g_WindowOpacity 55 yields 200, and 300 is clamped to 0. Other mask bytes are simply inverted.
  if (a == 254 && g_SystemImage != 0) {
    return static_cast<uint8_t>(std::clamp(255 - g_WindowOpacity, 0, 255));
  }
  return static_cast<uint8_t>(a);
}

TexturePtr CreateTexFromBmp(SpriteBase* picture, plat::GpuDevice* device, const uint8_t* bmp,
                            size_t size) {
  return FromBmp(picture, device, bmp, size, false);
}

TexturePtr CreateTexFromBmpAlpha(SpriteBase* picture, plat::GpuDevice* device, const uint8_t* bmp,
                                 size_t size) {
  return FromBmp(picture, device, bmp, size, true);
}

TexturePtr CreateTexFromDds(SpriteBase* picture, plat::GpuDevice* device, const uint8_t* dds,
                            size_t size) {
  DdsView img;
  if (!ParseDds(dds, size, &img)) return nullptr;
  TexturePtr tex = MakeTexture(picture, device, img.width, img.height);
  if (tex == nullptr) return nullptr;
  // Declared after tex, so on the failure path the lock goes before the texture it points to.
  Locked lock(tex.get());
  if (!lock.ok()) return nullptr;
  for (int32_t y = 0; y < img.height; ++y) {
    // Source rows are packed at width * 4 bytes while texture rows follow the pitch, hence a copy
    // per row.
    std::memcpy(lock.Row(y), img.bits + static_cast<size_t>(y) * img.width * 4,
                static_cast<size_t>(img.width) * 4);
  }
  return tex;
}

TexturePtr CreateBlankTex(SpriteBase* picture, plat::GpuDevice* device, int32_t w, int32_t h) {
  return CreateBlankTexHole(picture, device, w, h, 0, 0, 0, 0);
}

TexturePtr CreateBlankTexHole(SpriteBase* picture, plat::GpuDevice* device, int32_t w, int32_t h,
                              int32_t hx, int32_t hy, int32_t hw, int32_t hh) {
  TexturePtr tex = MakeTexture(picture, device, w, h);
  if (tex == nullptr) return nullptr;
  Locked lock(tex.get());
  if (!lock.ok()) return nullptr;
  // The hole's far edges are 64-bit so that the sums cannot overflow. They are exclusive: a width
  // or height of 0 makes no hole, which is what CreateBlankTex relies on.
  const int64_t hx1 = static_cast<int64_t>(hx) + hw;
  const int64_t hy1 = static_cast<int64_t>(hy) + hh;
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = lock.Row(y);
    const bool holeRow = y >= hy && y < hy1;
    for (int32_t x = 0; x < w; ++x) {
      const bool hole = holeRow && x >= hx && x < hx1;
      row[x] = hole ? 0u : 0xFF000000u;
    }
  }
  return tex;
}

bool UpdateTextureFromBmp(TexturePtr* texture, SpriteBase* picture, plat::GpuDevice* device,
                          const uint8_t* bmp, size_t size, bool masked) {
  BmpView img;
  if (!ParseBmp(bmp, size, &img) || img.bytesPerPixel == 1) return false;
  // A texture that is large enough is reused, and then the picture's recorded sizes stay as they
  // were.
  if (*texture == nullptr || img.width > (*texture)->Width() ||
      img.height > (*texture)->Height()) {
    // Too small for the new image: make a texture that fits; without a device, clip.
    TexturePtr fresh = MakeTexture(picture, device, img.width, img.height);
    // The old texture is replaced only once the new one exists; otherwise it stays and FillFromBmp
    // clips the image to it.
    if (fresh != nullptr) {
      *texture = std::move(fresh);
    } else if (*texture == nullptr) {
      return false;
    }
  }
  BmpView mask;
  const bool haveMask = masked && ParseBmpMask(bmp, size, img, &mask);
  FillFromBmp(texture->get(), img, haveMask ? &mask : nullptr);
  return true;
}

void SetTextureAlphaFromMask(plat::GpuTexture* texture, const uint8_t* mask, int32_t width,
                             int32_t height) {
  if (texture == nullptr || mask == nullptr || width <= 0 || height <= 0) return;
  const int32_t w = std::min(width, texture->Width());
  const int32_t h = std::min(height, texture->Height());
  Locked lock(texture, plat::GpuRect{0, 0, w, h});
  if (!lock.ok()) return;
  for (int32_t y = 0; y < h; ++y) {
    // Mask rows are packed at the full width, even when the texture is narrower and only w bytes
    // of each are used. The alpha is the plain inverse, without MaskAlpha's special case.
    const uint8_t* m = mask + static_cast<size_t>(y) * width;
    uint32_t* row = lock.Row(y);
    int32_t x = 0;
#if defined(__SSE2__)
    // Sixteen texels a time: the mask bytes inverted into the top byte of each.
    const __m128i ones = _mm_set1_epi8(-1), zero = _mm_setzero_si128();
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (; x + 16 <= w; x += 16) {
      const __m128i a = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x)), ones);
      // Interleaving with zero below, twice, lifts each byte to bits 24 to 31: mask 0x30 inverts
      // to 0xCF, becomes 0xCF00, then 0xCF000000.
      const __m128i lo = _mm_unpacklo_epi8(zero, a), hi = _mm_unpackhi_epi8(zero, a);
      const __m128i alpha[4] = {_mm_unpacklo_epi16(zero, lo), _mm_unpackhi_epi16(zero, lo),
                                _mm_unpacklo_epi16(zero, hi), _mm_unpackhi_epi16(zero, hi)};
      auto* p = reinterpret_cast<__m128i*>(row + x);
      for (int k = 0; k < 4; ++k) {
        _mm_storeu_si128(p + k, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(p + k), colour), alpha[k]));
      }
    }
#endif
    // Finishes what the blocks of sixteen left, 4 texels for a width of 20, or does the whole row
    // where SSE2 is absent.
    for (; x < w; ++x) {
      row[x] = (row[x] & 0x00FFFFFFu) | static_cast<uint32_t>(255 - m[x]) << 24;
    }
  }
}

void BlitBmpRects(plat::GpuTexture* texture, const uint8_t* bmp, size_t size,
                  const DrawRect* rects, int count, bool masked) {
  BmpView img;
  if (texture == nullptr || rects == nullptr || !ParseBmp(bmp, size, &img) ||
      img.bytesPerPixel == 1)
    return;
  BmpView mask;
  const bool haveMask = masked && ParseBmpMask(bmp, size, img, &mask);
  // Only the rows and columns the rectangles cover are locked (and classified again).
  std::vector<DrawRect> clipped;
  // Starts inside out, so the first rectangle sets all four sides. Columns 10 to 30 and 50 to 60
  // give a box from 10 to 60.
  plat::GpuRect box{texture->Width(), texture->Height(), 0, 0};
  for (int k = 0; k < count; ++k) {
    DrawRect r = rects[k];
    if (!ClipRect(&r, img.width, img.height, texture->Width(), texture->Height())) continue;
    clipped.push_back(r);
    box.left = std::min(box.left, r.dstX);
    box.top = std::min(box.top, r.dstY);
    box.right = std::max(box.right, r.dstX + r.w);
    box.bottom = std::max(box.bottom, r.dstY + r.h);
  }
  // Also covers a count of 0 or less, where the box is still inside out and must not be locked.
  if (clipped.empty()) return;
  Locked lock(texture, box);
  if (!lock.ok()) return;
  const uint8_t* alpha = StandardMaskAlpha();
  uint8_t system[256];
  if (haveMask && g_SystemImage != 0) {
    for (int m = 0; m < 256; ++m) system[m] = MaskAlpha(static_cast<uint8_t>(m));
    alpha = system;
  }
  // Drawn in the order given: where rectangles overlap, a later one sees the alpha an earlier one
  // left.
  for (const DrawRect& r : clipped) {
    for (int32_t j = 0; j < r.h; ++j) {
      const uint8_t* src = img.Row(r.srcY + j) + static_cast<size_t>(r.srcX) * img.bytesPerPixel;
      const uint8_t* m = haveMask ? mask.Row(r.srcY + j) + r.srcX : nullptr;
      // The lock's row 0 and column 0 are the box's corner, so texture coordinates are made
      // relative to it.
      uint32_t* dst = lock.Row(r.dstY + j - box.top) + (r.dstX - box.left);
      BlitRow(dst, src, m, r.w, img.bytesPerPixel, alpha);
    }
  }
}

void BlitRawRects(plat::GpuTexture* texture, const uint8_t* bits, int32_t pitch, int32_t srcW,
                  int32_t srcH, const DrawRect* rects, int count) {
  if (texture == nullptr || bits == nullptr || rects == nullptr || pitch < srcW * 4) return;
  Locked lock(texture);
  if (!lock.ok()) return;
  for (int k = 0; k < count; ++k) {
    DrawRect r = rects[k];
    // The pixels are copied between the same coordinates of source and texture.
    r.srcX = r.dstX;
    // The srcX and srcY passed in are ignored, and clipping then holds the rectangle inside both
    // the source and the texture.
    r.srcY = r.dstY;
    if (!ClipRect(&r, srcW, srcH, texture->Width(), texture->Height())) continue;
    for (int32_t j = 0; j < r.h; ++j) {
      const uint8_t* src = bits + static_cast<size_t>(r.srcY + j) * pitch +
                           static_cast<size_t>(r.srcX) * 4;
      std::memcpy(lock.Row(r.dstY + j) + r.dstX, src, static_cast<size_t>(r.w) * 4);
    }
  }
}

void ClearAlphaRect(plat::GpuTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (texture == nullptr) return;
  // Source and destination are the same place, so ClipRect serves here to cut one rectangle to the
  // texture.
  DrawRect r{x, y, w, h, x, y};
  if (!ClipRect(&r, texture->Width(), texture->Height(), texture->Width(), texture->Height()))
    return;
  Locked lock(texture);
  if (!lock.ok()) return;
  for (int32_t j = 0; j < r.h; ++j) {
    uint32_t* row = lock.Row(r.dstY + j) + r.dstX;
    // Only the top byte is cleared; the colour stays in the texel.
    for (int32_t i = 0; i < r.w; ++i) row[i] &= 0x00FFFFFFu;
  }
}

bool SaveTextureAsDds(const plat::GpuTexture& texture, int32_t iw, int32_t ih, uint8_t* block,
                      size_t capacity) {
  if (block == nullptr || iw < 1 || ih < 1 || iw > texture.Width() || ih > texture.Height())
    return false;
  // The size is checked before the first write, so a false return leaves the block untouched.
  const size_t need = DdsImageSize(iw, ih);
  if (capacity < need) return false;
  // Must come before the header is written, or it would wipe it.
  std::memset(block, 0, need);
  WriteDdsHeader(block, iw, ih);
  for (int32_t y = 0; y < ih; ++y) {
    // Rows are packed at iw * 4 bytes in the block, dropping whatever the texture's pitch holds
    // beyond the image.
    std::memcpy(block + kDdsHeaderSize + static_cast<size_t>(y) * iw * 4,
                texture.Bits() + static_cast<size_t>(y) * texture.Pitch(),
                static_cast<size_t>(iw) * 4);
  }
  return true;
}
