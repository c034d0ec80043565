// The in-memory BMP and DDS readers: unpadded rows, both row orders, and refusals of every image
// whose headers or rows do not fit the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gamekit/picture_writer.h"
#include "graphics/bmp_image.h"
#include "graphics/dds_image.h"

namespace {

// Builds small images in memory, parses them, and then damages single header fields or cuts bytes
// off to see the parser refuse them. Put32 overwrites a header field in place at its byte offset.
// The mask tests parse the colour image first, because the mask parser takes that view to check
// the second image against.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

TEST(BmpImage, UnpaddedRowsOfAnyWidth) {
  gamekit::Image img = gamekit::SolidImage(3, 2, 0x010203);
  gamekit::FillRect(img, 2, 0, 1, 1, 0xA0B0C0);  // top-right pixel
  const auto bmp = gamekit::ColourBmp(img);
  // Each row is 9 bytes, 18 in all; rows padded to a multiple of 4 would take 12 each.
  ASSERT_EQ(bmp.size(), kBmpHeadersSize + 3 * 2 * 3);  // no row padding
  BmpView v;
  ASSERT_TRUE(ParseBmp(bmp.data(), bmp.size(), &v));
  EXPECT_EQ(v.width, 3);
  EXPECT_EQ(v.height, 2);
  EXPECT_TRUE(v.bottomUp);
  // Bytes 6 to 8 are the pixel at x = 2 in B, G, R order, so 0xA0B0C0 reads C0 first and A0 last.
  EXPECT_EQ(v.Row(0)[6], 0xC0);
  EXPECT_EQ(v.Row(0)[8], 0xA0);
  EXPECT_EQ(v.Row(1)[6], 0x03);

  // The same pixels stored top-down (negative height).
  std::vector<uint8_t> td(kBmpHeadersSize);
  std::memcpy(td.data(), bmp.data(), kBmpHeadersSize);
  Put32(td, 22, uint32_t(-2));
  // The second stored row of the bottom-up image is the top one, so it goes first here; Row(0)
  // must give the same pixels for both orders.
  td.insert(td.end(), bmp.begin() + kBmpHeadersSize + 9, bmp.end());
  td.insert(td.end(), bmp.begin() + kBmpHeadersSize, bmp.begin() + kBmpHeadersSize + 9);
  ASSERT_TRUE(ParseBmp(td.data(), td.size(), &v));
  EXPECT_FALSE(v.bottomUp);
  EXPECT_EQ(v.Row(0)[8], 0xA0);
}

TEST(BmpImage, RefusesWhatDoesNotFit) {
  const auto good = gamekit::ColourBmp(gamekit::SolidImage(4, 4, 0x808080));
  struct Case {
    const char* what;
    size_t at;  // a u32 field to overwrite, or 0 to only cut the size
    uint32_t value;
    size_t cut;  // bytes taken off the end
  };
  // The good image has 4 * 4 * 3 = 48 pixel bytes, so a cut of 48 leaves the headers alone. The
  // extreme values aim at the arithmetic: 0x80000000 has no positive counterpart in 32 bits, and
  // 0xFFFFFFF0 plus the pixel bytes wraps round to a small offset.
  const Case cases[] = {
      {"rows cut short", 0, 0, 1},
      {"headers only", 0, 0, 48},
      {"zero width", 18, 0, 0},
      {"negative width", 18, uint32_t(-4), 0},
      {"zero height", 22, 0, 0},
      {"huge height", 22, 0x7FFFFFFF, 0},
      {"most negative height", 22, 0x80000000u, 0},
      {"16 bits per pixel", 28, 16, 0},
      {"pixels past the end", 10, 0xFFFFFFF0u, 0},
      {"pixels inside the headers", 10, 20, 0},
      {"wide rows past the end", 18, 0x10000, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    if (c.at != 0) {
      // This field is 16 bits wide; Put32 would write into the compression field after it.
      if (c.at == 28) {
        b[28] = uint8_t(c.value);
        b[29] = 0;
      } else {
        Put32(b, c.at, c.value);
      }
    }
    b.resize(b.size() - c.cut);
    BmpView v;
    EXPECT_FALSE(ParseBmp(b.data(), b.size(), &v)) << c.what;
  }
  BmpView v;
  EXPECT_FALSE(ParseBmp(nullptr, 100, &v));
  EXPECT_FALSE(ParseBmp(good.data(), 2, &v));
}

TEST(BmpImage, MaskMustMatchTheImage) {
  gamekit::Image img = gamekit::SolidImage(5, 3, 0, true);
  const auto pic = gamekit::PictureBytes(img);
  BmpView colour, mask;
  ASSERT_TRUE(ParseBmp(pic.data(), pic.size(), &colour));
  ASSERT_TRUE(ParseBmpMask(pic.data(), pic.size(), colour, &mask));
  EXPECT_EQ(mask.bytesPerPixel, 1);
  // No mask behind the image, a mask of another size, a colour image where the mask should be.
  const auto alone = gamekit::ColourBmp(img);
  ASSERT_TRUE(ParseBmp(alone.data(), alone.size(), &colour));
  EXPECT_FALSE(ParseBmpMask(alone.data(), alone.size(), colour, &mask));
  for (const auto& other : {gamekit::MaskBmp(gamekit::SolidImage(5, 2, 0, true)),
                            gamekit::ColourBmp(gamekit::SolidImage(5, 3, 0))}) {
    std::vector<uint8_t> joined = alone;
    joined.insert(joined.end(), other.begin(), other.end());
    // Bytes behind the colour image do not make it invalid; only the mask check looks at them and
    // refuses.
    ASSERT_TRUE(ParseBmp(joined.data(), joined.size(), &colour));
    EXPECT_FALSE(ParseBmpMask(joined.data(), joined.size(), colour, &mask));
  }
}

TEST(DdsImage, HeaderRoundTripAndRefusals) {
  std::vector<uint8_t> img(DdsImageSize(5, 2));
  WriteDdsHeader(img.data(), 5, 2);
  DdsView v;
  ASSERT_TRUE(ParseDds(img.data(), img.size(), &v));
  EXPECT_EQ(v.width, 5);
  EXPECT_EQ(v.height, 2);
  // The pixels follow the 4-byte signature and the 124-byte header.
  EXPECT_EQ(v.bits, img.data() + 128);
  EXPECT_FALSE(ParseDds(img.data(), img.size() - 1, &v));
  std::vector<uint8_t> big = img;
  Put32(big, 16, 4096);
  EXPECT_FALSE(ParseDds(big.data(), big.size(), &v));
  // Times four bytes a pixel this width is 2^32, which becomes 0 in 32 bits and would seem to fit.
  Put32(big, 16, 0x40000000);
  EXPECT_FALSE(ParseDds(big.data(), big.size(), &v));
  big[0] = 'X';
  EXPECT_FALSE(ParseDds(big.data(), big.size(), &v));
}

}  // namespace
