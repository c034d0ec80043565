/*
 * Makes the pictures that stay opaque while matching characters crossfade. ChangeTextures pairs
 * the on-screen set with the next set by name and position and notes the match in m_partner. It
 * then reads both textures back and has ComposeOverlap keep their common opaque pixels. The result
 * becomes the m_change sprite with the on-screen slot's index.
 */
#include "graphics/change_pictures.h"

#include <algorithm>
#include <cstring>

#include "graphics/gfx_engine.h"

namespace {

constexpr uint8_t kOpaque = 255;
constexpr size_t kLeafPrefix = 5;  // leaves of one character agree in their first five bytes

bool HasPicture(const OrderedSprite& s) { return s.name[0] != '\0' && s.m_texture != nullptr; }

// The picture's pixels as a DDS image sized to fit it; false when it has none.
bool ReadBack(const OrderedSprite& s, std::vector<uint8_t>* image, DdsView* view) {
  if (s.iw < 1 || s.ih < 1) return false;
  image->assign(DdsImageSize(s.iw, s.ih), 0);
  int32_t offsets[2];
  return s.SaveAsDds(image->data(), image->size(), offsets) &&
         ParseDds(image->data(), image->size(), view);
}

}  // namespace

bool ComposeOverlap(const DdsView& a, int32_t ax, int32_t ay, const DdsView& b, int32_t bx,
                    int32_t by, std::vector<uint8_t>* out, int32_t* ox, int32_t* oy) {
  out->clear();
  // The edges are 64-bit so that position plus size cannot overflow. With A at x 100, 50 wide, and
  // B at 120, 60 wide, left is 120 and right 150, so w is 30; columns then start at 20 in A and 0
  // in B.
  const int64_t left = std::max(ax, bx), top = std::max(ay, by);
  const int64_t right = std::min<int64_t>(int64_t(ax) + a.width, int64_t(bx) + b.width);
  const int64_t bottom = std::min<int64_t>(int64_t(ay) + a.height, int64_t(by) + b.height);
  if (right <= left || bottom <= top) return false;
  const int32_t w = int32_t(right - left), h = int32_t(bottom - top);
  out->assign(DdsImageSize(w, h), 0);
  WriteDdsHeader(out->data(), w, h);
  uint8_t* pixels = out->data() + kDdsHeaderSize;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* rowA = a.bits + (size_t(top - ay + y) * a.width + size_t(left - ax)) * 4;
    const uint8_t* rowB = b.bits + (size_t(top - by + y) * b.width + size_t(left - bx)) * 4;
    uint8_t* dst = pixels + size_t(y) * w * 4;
    for (int32_t x = 0; x < w; ++x) {
      // Only alpha 255 in both counts; at 254 in either one the pixel keeps the zeros of the
      // assign above, which is transparent.
      if (rowA[x * 4 + 3] == kOpaque && rowB[x * 4 + 3] == kOpaque) {
        std::memcpy(dst + x * 4, rowA + x * 4, 4);
      }
    }
  }
  *ox = int32_t(left);
  *oy = int32_t(top);
  return true;
}

void GfxEngine::ChangeTextures() {
  std::vector<uint8_t> imageA, imageB, change;
  for (int i = 0; i < 3; ++i) {
    OrderedSprite& cur = *m_sceneA.ch[i];
    if (!HasPicture(cur)) continue;
    cur.m_partner = -1;
    const char* leafA = PictureLeaf(cur.name);
    for (int j = 0; j < 3; ++j) {
      const OrderedSprite& next = *m_sceneB.ch[j];
      if (!HasPicture(next)) continue;
      if (std::strncmp(leafA, PictureLeaf(next.name), kLeafPrefix) != 0) continue;
      if (std::strncmp(leafA, "VSTB", 4) == 0) continue;
      // Only x and y must agree. The offsets dx and dy may differ between the two pictures, so
      // they are added before the overlap is computed.
      if (cur.x != next.x || cur.y != next.y) continue;
      // Set before the read-back, so the partner stays recorded even when no change picture can be
      // made.
      cur.m_partner = j;
      DdsView a, b;
      int32_t ox = 0, oy = 0;
      if (!ReadBack(cur, &imageA, &a) || !ReadBack(next, &imageB, &b)) continue;
      if (!ComposeOverlap(a, cur.x + cur.dx, cur.y + cur.dy, b, next.x + next.dx,
                          next.y + next.dy, &change, &ox, &oy)) {
        continue;
      }
      OrderedSprite& picture = m_change[i];
      picture.Clear();
      // ox and oy already include the sprites' dx and dy.
      picture.CreateMasked(g_Device, "TMP", change.data(), change.size(), ox, oy, 0, 0, -1);
      picture.SetColor(plat::kGpuWhite);
    }
  }
}
