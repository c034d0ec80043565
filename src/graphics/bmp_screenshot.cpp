// The BMP writers of the engine and the file rules they share.
#include "graphics/bmp_screenshot.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "graphics/bmp_image.h"
#include "graphics/composition.h"
#include "graphics/gfx_engine.h"
#include "graphics/thumbnail.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "script/scene_layers.h"

namespace {

constexpr size_t kMaxLeaf = 255;

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Rounds up to a multiple of four: 5 pixels of 3 bytes make 15, and (15 + 3) with the low two bits
// cleared gives 16.
size_t PaddedRow(const BmpView& v) { return (v.RowBytes() + 3) & ~size_t{3}; }

// Headers of the padded image (with the grey palette of an 8-bit one).
std::vector<uint8_t> PaddedHeaders(const BmpView& v) {
  const int bpp = v.bytesPerPixel * 8;
  std::vector<uint8_t> h(kBmpHeadersSize + (bpp == 8 ? 1024 : 0));
  const size_t n = WriteBmpHeaders(h.data(), v.width, v.height, bpp);
  const size_t pixels = PaddedRow(v) * static_cast<size_t>(v.height);
  // WriteBmpHeaders counts unpadded rows, so both size words are replaced. The one at offset 2
  // must equal the padded colour image's length, since it is also where a reader looks for the
  // mask.
  Put32(h.data() + 2, static_cast<uint32_t>(n + pixels));
  Put32(h.data() + 34, static_cast<uint32_t>(pixels));
  return h;
}

// Must agree byte for byte with what WritePadded writes: the limit test and the returned size rest
// on this figure, not on a count of bytes written.
uint64_t PaddedSize(const BmpView& v) {
  return (v.bytesPerPixel == 1 ? kBmpHeadersSize + 1024 : kBmpHeadersSize) +
         uint64_t{PaddedRow(v)} * static_cast<uint64_t>(v.height);
}

// Rows bottom-up, each padded with zeros.
bool WritePadded(plat::AtomicWriter& w, const BmpView& v) {
  const std::vector<uint8_t> headers = PaddedHeaders(v);
  if (w.Write(headers.data(), headers.size()) != plat::FileError::kNone) return false;
  const uint8_t zeros[3] = {0, 0, 0};
  const size_t pad = PaddedRow(v) - v.RowBytes();
  // Row counts from the top whatever the source's stored order, so counting y down always gives
  // the bottom-up file that the positive height in the headers announces.
  for (int32_t y = v.height - 1; y >= 0; --y) {
    if (w.Write(v.Row(y), v.RowBytes()) != plat::FileError::kNone) return false;
    if (pad != 0 && w.Write(zeros, pad) != plat::FileError::kNone) return false;
  }
  return true;
}

}  // namespace

bool IsScreenshotFileName(const char* fileName) {
  if (fileName == nullptr) return false;
  const std::string_view n(fileName);
  // Five bytes are the four of the prefix and at least one of the leaf; the length test comes
  // first so that the indexing stays inside the name.
  if (n.size() < 5 || (n[0] != 'B' && n[0] != 'b') || (n[1] != 'M' && n[1] != 'm') ||
      (n[2] != 'P' && n[2] != 'p') || (n[3] != '\\' && n[3] != '/')) {
    return false;
  }
  const std::string_view leaf = n.substr(4);
  if (leaf.size() > kMaxLeaf || leaf.find(':') != std::string_view::npos ||
      leaf.find("..") != std::string_view::npos) {
    return false;
  }
  for (size_t i = 0; i < leaf.size(); ++i) {
    if (leaf[i] == '/') return false;
    // In CP932 the second byte of a two-byte character can have the value of a backslash, and such
    // a byte is no separator. '/' lies below the range of second bytes, so it needs no such test.
    if (leaf[i] == '\\' && !plat::IsTrailByteAt(leaf, i)) return false;
  }
  return true;
}

uint32_t WriteBmpScreenshot(const uint8_t* image, size_t available, bool withMask, uint64_t limit,
                            const char* fileName) {
  BmpView colour, mask;
  if (image == nullptr || !IsScreenshotFileName(fileName) || !ParseBmp(image, available, &colour)) return 0;
  // A missing or mismatched mask does not fail the call: the colour image is then written alone.
  const bool masked = withMask && ParseBmpMask(image, available, colour, &mask);
  const uint64_t size = PaddedSize(colour) + (masked ? PaddedSize(mask) : 0);
  // The result is 32 bits wide, so a size it could not report is refused before any folder or file
  // is made. A limit equal to the size passes.
  if (limit < size || size > UINT32_MAX) return 0;
  if (plat::CreateDirectories("BMP", plat::PathOrigin::kData) != plat::FileError::kNone) return 0;
  plat::AtomicWriter w;
  if (w.Begin(fileName, plat::PathOrigin::kData) != plat::FileError::kNone) return 0;
  if (!WritePadded(w, colour) || (masked && !WritePadded(w, mask))) return 0;  // the writer aborts
  if (w.Commit() != plat::FileError::kNone) return 0;
  return static_cast<uint32_t>(size);
}

// Overwrites m_workBmp. The parse is bounded by the size the load returns, not by the buffer's
// capacity.
uint32_t GfxEngine::SaveImageAsBmp(const char* name, const char* fileName, uint64_t limit) {
  if (name == nullptr || name[0] == '\0') return 0;
  uint32_t h0 = 0, h1 = 0, h2 = 0, h3 = 0;
  const uint32_t size = LoadImageComposed(name, m_workBmp, sizeof(m_workBmp), h0, h1, h2, h3);
  if (size == 0) return 0;
  return WriteBmpScreenshot(m_workBmp, size, true, limit, fileName);
}

// Without a background name nothing is composed. No mask is asked for, so bytes in g_ThumbBmp
// beyond the colour image are not written.
uint32_t GfxEngine::SaveSceneAsBmp(uint64_t limit, const char* fileName) {
  if (g_BgName[0] == '\0') return 0;
  ComposeThumbnail();
  return WriteBmpScreenshot(g_ThumbBmp, sizeof(g_ThumbBmp), false, limit, fileName);
}
