// Textures from images in memory, their masks, blits and alpha rules, and picture draws through
// the device: modulation, blending, scaling and the squeeze.
#include <gtest/gtest.h>

#include <vector>

#include "gfx_test_support.h"
#include "graphics/dds_image.h"

namespace {

using gamekit::Image;

// Reads a stored texel as 0xAARRGGBB. The row stride is the texture's own width, not the
// picture's, so a 5-pixel picture in an 8-wide texture has its second row at index 8.
uint32_t TexelAt(const plat::GpuTexture& t, int x, int y) { return t.Pixels()[y * t.Width() + x]; }
uint32_t PixelAt(const plat::GpuDevice& d, int x, int y) {
  // The back buffer is a byte array whose pitch is in bytes, so x counts four bytes per pixel and
  // memcpy reads the value without an aligned or aliased access.
  uint32_t p;
  std::memcpy(&p, d.BackBufferBits() + y * d.BackBufferPitch() + x * 4, 4);
  return p;
}

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = plat::GpuDevice::Create(64, 64, plat::GpuPresenter::Software);
    ASSERT_NE(device_, nullptr);
    // Both globals decide how a mask becomes alpha, and some tests here change them without
    // putting them back. Each test therefore starts from a plain picture with opacity 0.
    g_SystemImage = 0;
    g_WindowOpacity = 0;
  }
  std::unique_ptr<plat::GpuDevice> device_;
};

// A texture side is the smallest power of two strictly above the picture's side, and at least 8:
// 255 gives 256, but 256 gives 512. That leaves at least one spare column and row past the
// picture. 2048 still fits in 4096, while 4096 would need more and is refused, as are zero and
// negative sides.
TEST(TextureSize, TableOfSides) {
  struct Case {
    int w, h, tw, th;
    bool ok;
  };
  const Case cases[] = {{256, 256, 512, 512, true}, {255, 257, 256, 512, true},
                        {4, 4, 8, 8, true},         {800, 600, 1024, 1024, true},
                        {1, 7, 8, 8, true},         {2048, 1, 4096, 8, true},
                        {4096, 8, 0, 0, false},     {0, 8, 0, 0, false},
                        {-3, 8, 0, 0, false}};
  for (const Case& c : cases) {
    // Starting from -1 shows that a refusal writes 0 to both sides instead of leaving them
    // untouched.
    int32_t tw = -1, th = -1;
    EXPECT_EQ(CalcTextureSize(c.w, c.h, &tw, &th), c.ok) << c.w << "x" << c.h;
    EXPECT_EQ(tw, c.tw);
    EXPECT_EQ(th, c.th);
  }
}

TEST_F(TextureTest, BmpLandsTopLeftOpaqueAndTheRestTransparent) {
  Image img = gamekit::SolidImage(5, 3, 0x112233);
  gamekit::FillRect(img, 0, 0, 1, 1, 0xAABBCC);  // the top-left pixel
  const auto bmp = gamekit::PictureBytes(img);
  SpriteBase pic;
  TexturePtr tex = CreateTexFromBmp(&pic, device_.get(), bmp.data(), bmp.size());
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(pic.iw, 5);
  EXPECT_EQ(pic.ih, 3);
  // The picture size stays 5 x 3 in iw and ih, while qw and qh take the size of the texture that
  // holds it.
  EXPECT_EQ(pic.qw, 8);
  EXPECT_EQ(pic.qh, 8);  // 8 is the smallest side
  EXPECT_EQ(TexelAt(*tex, 0, 0), 0xFFAABBCCu);
  EXPECT_EQ(TexelAt(*tex, 4, 2), 0xFF112233u);
  // Column 5 and row 3 are the first ones past the 5 x 3 picture. They must hold 0, alpha
  // included, because the quad covers the whole texture.
  EXPECT_EQ(TexelAt(*tex, 5, 0), 0u);
  EXPECT_EQ(TexelAt(*tex, 0, 3), 0u);
}

// Alpha is 255 minus the mask, so mask 0 is opaque. In a system picture mask 1 alone is special
// and takes 255 minus the window opacity: opacity 100 gives 155 instead of 254. The last case
// guards that limit, since mask 100 at opacity 40 must still give 155 and not 215.
TEST_F(TextureTest, MaskAlphaAndTheSystemPictureRule) {
  struct Case {
    uint8_t mask;
    int32_t system;
    int32_t opacity;
    uint8_t alpha;
  };
  const Case cases[] = {{0, 0, 0, 255},   {255, 0, 0, 0},    {1, 0, 100, 254},
                        {1, 1, 100, 155}, {2, 1, 100, 253},  {100, 1, 40, 155}};
  for (const Case& c : cases) {
    Image img = gamekit::SolidImage(4, 4, 0x808080, true);
    gamekit::SetMask(img, c.mask);
    const auto bmp = gamekit::PictureBytes(img);
    // The rule is applied while the texels are written, so both globals have to be in place before
    // the texture is created.
    g_SystemImage = c.system;
    g_WindowOpacity = c.opacity;
    SpriteBase pic;
    TexturePtr tex = CreateTexFromBmpAlpha(&pic, device_.get(), bmp.data(), bmp.size());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(TexelAt(*tex, 3, 3) >> 24, c.alpha) << int(c.mask) << " system " << c.system;
  }
}

// Only the top row has mask 200, which gives alpha 55. If the mask rows were taken in the opposite
// order to the colour rows, the 55 would turn up in row 3.
TEST_F(TextureTest, MaskIsReadBottomUpLikeTheImage) {
  Image img = gamekit::SolidImage(4, 4, 0x808080, true);
  gamekit::FillRect(img, 0, 0, 4, 1, 0x808080, 200);  // top row mask 200
  const auto bmp = gamekit::PictureBytes(img);
  SpriteBase pic;
  TexturePtr tex = CreateTexFromBmpAlpha(&pic, device_.get(), bmp.data(), bmp.size());
  EXPECT_EQ(TexelAt(*tex, 2, 0) >> 24, 55u);
  EXPECT_EQ(TexelAt(*tex, 2, 3) >> 24, 255u);
}

// A mask of 128 would give alpha 127, so reading 255 proves that the mask was ignored as a whole.
// A bad mask does not cost the picture: a texture is still made.
TEST_F(TextureTest, MissingOrMismatchedMaskMakesThePictureOpaque) {
  Image img = gamekit::SolidImage(6, 4, 0x808080, true);
  gamekit::SetMask(img, 128);
  const std::vector<uint8_t> colour = gamekit::ColourBmp(img);
  Image small = gamekit::SolidImage(3, 4, 0, true);
  gamekit::SetMask(small, 128);
  // The mask is a second image straight after the colour image. Here a 3 x 4 mask follows a 6 x 4
  // picture, so the sizes disagree.
  std::vector<uint8_t> wrongSize = colour;
  const auto smallMask = gamekit::MaskBmp(small);
  wrongSize.insert(wrongSize.end(), smallMask.begin(), smallMask.end());
  std::vector<uint8_t> cut = gamekit::PictureBytes(img);
  cut.resize(cut.size() - 5);  // mask rows cut short
  const std::vector<uint8_t>* images[] = {&colour, &wrongSize, &cut};
  for (const std::vector<uint8_t>* bmp : images) {
    SpriteBase pic;
    TexturePtr tex = CreateTexFromBmpAlpha(&pic, device_.get(), bmp->data(), bmp->size());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(TexelAt(*tex, 5, 3) >> 24, 255u);
  }
}

// In contrast to a damaged mask, a damaged colour image yields a null texture. One missing byte is
// enough, a height of 4096 has no texture side above it, and 20 bytes cannot even hold the BMP
// headers.
TEST_F(TextureTest, RefusedImagesMakeNoTexture) {
  const auto good = gfxtest::Picture(4, 4, 0x123456);
  auto cut = good;
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> tall = gfxtest::Picture(1, 4096, 0);
  SpriteBase pic;
  EXPECT_EQ(CreateTexFromBmp(&pic, device_.get(), cut.data(), cut.size()), nullptr);
  EXPECT_EQ(CreateTexFromBmp(&pic, device_.get(), tall.data(), tall.size()), nullptr);
  EXPECT_EQ(CreateTexFromBmp(&pic, device_.get(), good.data(), 20), nullptr);
}

TEST_F(TextureTest, BlankTexturesWithAndWithoutAHole) {
  SpriteBase pic;
  // The picture is 10 x 6 and the hole starts at (2, 1) with size 3 x 2, so it covers columns 2 to
  // 4 and rows 1 to 2. The checks below take its first and last texel and the one just right of
  // it.
  TexturePtr hole = CreateBlankTexHole(&pic, device_.get(), 10, 6, 2, 1, 3, 2);
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(TexelAt(*hole, 0, 0), 0xFF000000u);
  EXPECT_EQ(TexelAt(*hole, 2, 1), 0u);
  EXPECT_EQ(TexelAt(*hole, 4, 2), 0u);
  EXPECT_EQ(TexelAt(*hole, 5, 2), 0xFF000000u);
  EXPECT_EQ(TexelAt(*hole, 10, 0), 0u);  // outside the w x h area
}

TEST_F(TextureTest, UpdateRemakesATextureTooSmallForTheNewImage) {
  const auto small = gfxtest::Picture(4, 4, 0x010203);
  const auto big = gfxtest::Picture(20, 9, 0x0A0B0C);
  OrderedSprite s;
  ASSERT_TRUE(s.CreateFromImage(device_.get(), small.data(), small.size(), 0));
  // 4 x 4 gets an 8 x 8 texture, which cannot hold 20 x 9. The update has to make a new one of 32
  // x 16 and carry the new size into the quad as well.
  EXPECT_EQ(s.m_texture->Width(), 8);
  ASSERT_TRUE(s.UpdateImage(device_.get(), big.data(), big.size(), false));
  EXPECT_EQ(s.m_texture->Width(), 32);
  EXPECT_EQ(s.m_texture->Height(), 16);
  EXPECT_EQ(s.qw, 32);
  EXPECT_EQ(TexelAt(*s.m_texture, 19, 8), 0xFF0A0B0Cu);
  // A smaller image is written in place.
  ASSERT_TRUE(s.UpdateImage(device_.get(), small.data(), small.size(), false));
  // On its own a 4 x 4 picture would get a side of 8, so a width of 32 shows that the larger
  // texture was kept.
  EXPECT_EQ(s.m_texture->Width(), 32);
  EXPECT_EQ(TexelAt(*s.m_texture, 0, 0), 0xFF010203u);
}

TEST_F(TextureTest, BlitBmpRectsMaskedOverTransparentAndOpaqueTexels) {
  // Source 4 x 1: mask 0, 100, 255, 255 over a texture whose texels 0..2 are opaque, 3 clear.
  Image src = gamekit::SolidImage(4, 1, 0x405060, true);
  src.Mask(0, 0) = 0;
  src.Mask(1, 0) = 100;
  src.Mask(2, 0) = 255;
  src.Mask(3, 0) = 255;
  const auto bmp = gamekit::PictureBytes(src);
  SpriteBase pic;
  // A 3 x 1 blank picture sits in a larger texture, so texel 3 is transparent padding. The 4-wide
  // blit thus meets both kinds of texel in one row.
  TexturePtr tex = CreateBlankTex(&pic, device_.get(), 3, 1);  // opaque black at 0..2
  const DrawRect r{0, 0, 4, 1, 0, 0};
  BlitBmpRects(tex.get(), bmp.data(), bmp.size(), &r, 1, true);
  EXPECT_EQ(TexelAt(*tex, 0, 0), 0xFF405060u);
  // Mask 100 gives alpha 155, which is 0x9B. The texel is replaced, not blended with the black
  // below it, so the colour arrives unchanged.
  EXPECT_EQ(TexelAt(*tex, 1, 0), 0x9B405060u);
  EXPECT_EQ(TexelAt(*tex, 2, 0), 0x00405060u);  // mask 255 over an opaque texel: alpha 0
  EXPECT_EQ(TexelAt(*tex, 3, 0), 0u);           // mask 255 over a clear texel: left alone
  // Unmasked: opaque.
  BlitBmpRects(tex.get(), bmp.data(), bmp.size(), &r, 1, false);
  EXPECT_EQ(TexelAt(*tex, 3, 0), 0xFF405060u);
}

// Rows wide enough for the sixteen-pixel paths, over opaque texels and the transparent ones past
// the picture, in and beyond the picture's written area: every texel by the per-texel rule and
// every row's span as a full read-back classifies it.
TEST_F(TextureTest, WideBlitsKeepThePerTexelRuleAndTheRowSpans) {
  Image src = gamekit::GradientImage(100, 4, 0x102030, 0xF0E0D0, true);
  const uint8_t marks[5] = {0, 100, 255, 254, 1};
  for (int y = 0; y < 4; ++y) {
    // Each mark runs for 7 pixels and the pattern shifts by one mark per row. A group of sixteen
    // pixels therefore mixes at least three marks, and the changes fall at different places within
    // the groups. Mark 255 exercises the clear-texel exception and mark 1 the system picture rule.
    for (int x = 0; x < 100; ++x) src.Mask(x, y) = marks[(x / 7 + y) % 5];
  }
  const auto bmp = gamekit::PictureBytes(src);
  for (const int system : {0, 1}) {
    g_SystemImage = system;
    // With opacity 55, mask 1 gives alpha 200 in a system picture and 254 in a plain one, so the
    // two passes must differ.
    g_WindowOpacity = 55;
    const auto base = gamekit::PictureBytes(gamekit::SolidImage(200, 8, 0x405060));
    SpriteBase pic;
    TexturePtr tex = CreateTexFromBmp(&pic, device_.get(), base.data(), base.size());
    ASSERT_NE(tex, nullptr);
    // The 200 x 8 picture lies in a 256 x 16 texture. The copy includes the padding, so a stray
    // write outside the rectangles is caught too.
    std::vector<uint32_t> before(tex->Pixels(), tex->Pixels() + tex->Width() * tex->Height());
    // Inside the written area, then across its right edge into the transparent texels.
    const DrawRect rects[] = {{3, 1, 90, 3, 5, 0}, {150, 4, 100, 4, 0, 0}};
    for (const bool masked : {true, false}) {
      TexturePtr t = CreateTexFromBmp(&pic, device_.get(), base.data(), base.size());
      BlitBmpRects(t.get(), bmp.data(), bmp.size(), &rects[0], 1, masked);
      BlitBmpRects(t.get(), bmp.data(), bmp.size(), &rects[1], 1, masked);
      // This copy becomes the expected texture, worked out one texel at a time from the untouched
      // base.
      std::vector<uint32_t> want = before;
      for (const DrawRect& r : rects) {
        for (int j = 0; j < r.h; ++j) {
          for (int i = 0; i < r.w; ++i) {
            uint8_t bgr[3];
            ASSERT_TRUE(gamekit::PicturePixel(bmp.data(), bmp.size(), r.srcX + i, r.srcY + j, bgr));
            const uint32_t colour = bgr[0] | bgr[1] << 8 | bgr[2] << 16;
            uint32_t& texel = want[(r.dstY + j) * t->Width() + r.dstX + i];
            const uint8_t m = src.Mask(r.srcX + i, r.srcY + j);
            if (!masked) {
              // Mask 255 over a fully transparent texel changes nothing, not even the colour. Over
              // any other texel it stores the new colour with alpha 0.
              texel = colour | 0xFF000000u;
            } else if (!(m == 255 && texel >> 24 == 0)) {
              texel = colour | uint32_t(MaskAlpha(m)) << 24;
            }
          }
        }
      }
      plat::GpuTexture& out = *t;
      // Sides are rounded up to a power of two, so asking for 255 x 15 gives the same 256 x 16 as
      // the blitted texture. The copy below relies on equal sizes.
      TexturePtr fresh = device_->CreateTexture(out.Width() - 1, out.Height() - 1);
      plat::GpuLockedRect lr;
      ASSERT_EQ(fresh->Lock(nullptr, &lr), plat::GpuStatus::Ok);
      std::memcpy(lr.bits, out.Pixels(), want.size() * 4);
      // After this lock and unlock the row spans come from the texels themselves, which gives an
      // independent reference for the spans the blits kept up to date.
      fresh->Unlock();
      for (int y = 0; y < out.Height(); ++y) {
        for (int x = 0; x < out.Width(); ++x) {
          ASSERT_EQ(out.Pixels()[y * out.Width() + x], want[y * out.Width() + x])
              << "system " << system << " masked " << masked << " at " << x << "," << y;
        }
        // Correct texels with a wrong span would still be an error, so the spans are compared
        // separately, for the untouched rows too.
        EXPECT_EQ(out.RowSpan(y), fresh->RowSpan(y)) << "row " << y;
      }
    }
  }
}

TEST_F(TextureTest, BlitsAreClippedToSourceAndTexture) {
  Image src = gamekit::GradientImage(6, 5, 0x000000, 0xFFFFFF);
  const auto bmp = gamekit::PictureBytes(src);
  SpriteBase pic;
  TexturePtr tex = CreateBlankTex(&pic, device_.get(), 7, 7);  // 8 x 8
  // The list covers a start before the texture, an end past both source and texture, a negative
  // source start, a source start beyond the picture, a negative width, and a destination whose
  // right edge, 2147483600 + 100, does not fit in 32 bits.
  const DrawRect rects[] = {{-3, -3, 100, 100, 0, 0}, {6, 6, 5, 5, 4, 3},
                            {0, 0, 4, 4, -2, -2},     {0, 0, 2, 2, 10, 10},
                            {0, 0, -1, 5, 0, 0},      {2147483600, 0, 100, 1, 0, 0}};
  BlitBmpRects(tex.get(), bmp.data(), bmp.size(), rects, 6, true);
  // Rect 3: source (-2, -2)..(2, 2) clipped to (0, 0)..(2, 2) landing at (2, 2).
  uint8_t bgr[3];
  ASSERT_TRUE(gamekit::PicturePixel(bmp.data(), bmp.size(), 1, 1, bgr));
  // Texel 3 comes from source -2 + 3 = 1. The first rectangle reaches only columns 0 to 2 and rows
  // 0 to 1, so it cannot have supplied this colour.
  EXPECT_EQ(TexelAt(*tex, 3, 3) & 0xFFFFFF, uint32_t(bgr[0] | bgr[1] << 8 | bgr[2] << 16));
  // Rect 2: (6, 6) .. (8, 8) from source (4, 3).
  ASSERT_TRUE(gamekit::PicturePixel(bmp.data(), bmp.size(), 5, 4, bgr));
  EXPECT_EQ(TexelAt(*tex, 7, 7) & 0xFFFFFF, uint32_t(bgr[0] | bgr[1] << 8 | bgr[2] << 16));

  std::vector<uint32_t> raw(4 * 4, 0xFF00FF00u);
  const DrawRect rawRects[] = {{-2, -2, 50, 50, 0, 0}, {7, 7, 9, 9, 0, 0}};
  BlitRawRects(tex.get(), reinterpret_cast<const uint8_t*>(raw.data()), 16, 4, 4, rawRects, 2);
  EXPECT_EQ(TexelAt(*tex, 3, 3), 0xFF00FF00u);
  EXPECT_NE(TexelAt(*tex, 4, 4), 0xFF00FF00u);  // outside the 4 x 4 source

  ClearAlphaRect(tex.get(), 6, 6, 100, 100);
  // The blits above made (7, 7) opaque, so the 0 is the work of this call. The rectangle runs far
  // past the texture and must be cut at its edge.
  EXPECT_EQ(TexelAt(*tex, 7, 7) >> 24, 0u);
  EXPECT_EQ(TexelAt(*tex, 5, 5) >> 24, 255u);
}

TEST_F(TextureTest, AlphaFromMaskUsesStoredRowOrder) {
  SpriteBase pic;
  TexturePtr tex = CreateBlankTex(&pic, device_.get(), 4, 2);
  const uint8_t mask[8] = {0, 10, 20, 30, 40, 50, 60, 70};
  // The first mask row goes to texel row 0, without the flip that BMP rows get: (1, 0) takes mask
  // 10 and alpha 245. Flipped, it would take 50 and give 205.
  SetTextureAlphaFromMask(tex.get(), mask, 4, 2);
  EXPECT_EQ(TexelAt(*tex, 1, 0) >> 24, 245u);
  EXPECT_EQ(TexelAt(*tex, 3, 1) >> 24, 185u);
  // A mask larger than the texture is clipped.
  std::vector<uint8_t> big(100 * 100, 5);
  SetTextureAlphaFromMask(tex.get(), big.data(), 100, 100);
  // This texel lies outside the 4 x 2 picture, so the mask is applied up to the edge of the
  // texture, not of the picture. Mask 5 gives alpha 250.
  EXPECT_EQ(TexelAt(*tex, 7, 7) >> 24, 250u);
}

TEST_F(TextureTest, SaveAsDdsHeaderAndTopFirstRows) {
  Image img = gamekit::SolidImage(3, 2, 0x000000, true);
  gamekit::FillRect(img, 0, 0, 3, 1, 0xFF0000);  // top row red
  const auto bmp = gamekit::PictureBytes(img);
  OrderedSprite s;
  ASSERT_TRUE(s.Create(device_.get(), "X", bmp.data(), bmp.size(), 0, 0, 7, -2));
  // The 0xEE filling makes header fields that were never written stand out, above all those that
  // must be zero.
  std::vector<uint8_t> block(DdsImageSize(3, 2), 0xEE);
  int32_t offsets[2];
  ASSERT_TRUE(s.SaveAsDds(block.data(), block.size(), offsets));
  // The two offsets are the sprite's dx and dy, passed as 7 and -2 to Create. They are returned
  // beside the block because the DDS data does not carry them.
  EXPECT_EQ(offsets[0], 7);
  EXPECT_EQ(offsets[1], -2);
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, block.data() + at, 4);
    return v;
  };
  EXPECT_EQ(std::memcmp(block.data(), "DDS ", 4), 0);
  // Pairs of byte offset and expected value, counted from the start of the block with the four
  // magic bytes included. Height therefore stands at 12, before width at 16, and the pixels begin
  // at 128.
  const std::pair<size_t, uint32_t> fields[] = {
      {4, 124}, {8, 0x1007}, {12, 2}, {16, 3}, {20, 0}, {76, 32}, {80, 0x41}, {84, 0},
      {88, 32}, {92, 0x00FF0000}, {96, 0x0000FF00}, {100, 0x000000FF}, {104, 0xFF000000},
      {108, 0x1002}, {112, 0}, {124, 0}};
  for (const auto& [at, v] : fields) EXPECT_EQ(u32(at), v) << "offset " << at;
  EXPECT_EQ(u32(128), 0xFFFF0000u);      // top row first: red
  // Rows are packed to the picture's width, 3 pixels of 4 bytes, and not to the wider texture, so
  // the second row starts 12 bytes after the first.
  EXPECT_EQ(u32(128 + 12), 0xFF000000u);  // second row black
  // A buffer one byte too small is refused.
  EXPECT_FALSE(s.SaveAsDds(block.data(), block.size() - 1, offsets));

  // Read back as a DDS picture.
  OrderedSprite back;
  ASSERT_TRUE(back.CreateFromImage(device_.get(), block.data(), block.size(), -1));
  EXPECT_EQ(back.iw, 3);
  EXPECT_EQ(TexelAt(*back.m_texture, 2, 0), 0xFFFF0000u);
}

TEST_F(TextureTest, ModulationColoursAndBlending) {
  // A grey 0x808080 picture, half transparent in a second copy, over a known background.
  Image img = gamekit::SolidImage(2, 2, 0xC86432, true);  // R 200, G 100, B 50
  const auto bmp = gamekit::PictureBytes(img);
  Image half = gamekit::SolidImage(2, 2, 0xC86432, true);
  gamekit::SetMask(half, 127);  // alpha 128
  const auto halfBmp = gamekit::PictureBytes(half);
  struct Case {
    uint32_t colour;
    bool halfAlpha;
    uint32_t want;  // over a background of 0xFF204060
  };
  // The expected values use the platform's own modulate and blend functions, so they share the
  // device's rounding. What is tested is how the draw combines them: colour and alpha are
  // modulated first, then blended over the background.
  const auto mod = [](uint32_t t, uint32_t m) { return uint32_t(plat::Modulate8(t, m)); };
  const auto blend = [](uint32_t s, uint32_t d, uint32_t a) { return uint32_t(plat::Blend8(s, d, a)); };
  const auto px = [&](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return 0xFF000000u | blend(r, 0x20, a) << 16 | blend(g, 0x40, a) << 8 | blend(b, 0x60, a);
  };
  const Case cases[] = {
      {0xFFFFFFFF, false, 0xFFC86432},
      {0x80FFFFFF, false, px(200, 100, 50, 128)},
      {0xFF808080, false, px(mod(200, 128), mod(100, 128), mod(50, 128), 255)},
      {0xFF7F7F7F, false, px(mod(200, 127), mod(100, 127), mod(50, 127), 255)},
      {0xFFFFFFFF, true, px(200, 100, 50, 128)},
      {0x80FFFFFF, true, px(200, 100, 50, mod(128, 128))},
  };
  for (const Case& c : cases) {
    // Blending reads what is already there, so every case needs the same fresh background.
    device_->Clear(0xFF204060);
    OrderedSprite s;
    const auto& b = c.halfAlpha ? halfBmp : bmp;
    ASSERT_TRUE(s.Create(device_.get(), "P", b.data(), b.size(), 3, 4, 0, 0));
    s.Draw(device_.get(), c.colour);
    // The 2 x 2 picture at (3, 4) ends at (4, 5). The next pixel to the right belongs to the
    // padding, which is drawn with the quad but must leave the background as it was.
    EXPECT_EQ(PixelAt(*device_, 4, 5), c.want) << std::hex << c.colour;
    EXPECT_EQ(PixelAt(*device_, 5, 5), 0xFF204060u);  // the transparent rest of the texture
  }
  // 0xFF7F7F7F dims: every channel below the undimmed one.
  EXPECT_LT(mod(200, 127), 200u);
}

TEST_F(TextureTest, HiddenAndClearedPictures) {
  const auto bmp = gfxtest::Picture(4, 4, 0xFFFFFF);
  device_->Clear(0xFF000000);
  Sprite s;
  ASSERT_TRUE(s.CreateNamed(device_.get(), "S", bmp.data(), bmp.size()));
  s.DrawIfVisible(device_.get());  // colour 0: hidden
  EXPECT_EQ(PixelAt(*device_, 0, 0), 0xFF000000u);
  // Draw uses the colour it is given, so it shows the picture although the stored colour is still
  // 0.
  s.Draw(device_.get(), 0xFFFFFFFF);
  EXPECT_EQ(PixelAt(*device_, 0, 0), 0xFFFFFFFFu);
  s.Clear();
  EXPECT_EQ(s.m_colour, 0u);
  EXPECT_EQ(s.name[0], '\0');
  EXPECT_EQ(s.m_texture, nullptr);

  OrderedSprite o;
  ASSERT_TRUE(o.Create(device_.get(), "O", bmp.data(), bmp.size(), 1, 2, 3, 4));
  o.m_key = 5;
  o.m_partner = 2;
  o.SetColor(0x80FFFFFF);
  o.Clear();
  // Clearing an OrderedSprite keeps its colour, whereas clearing a Sprite sets it to 0. Code that
  // reuses a cleared OrderedSprite finds the old modulation still in place.
  EXPECT_EQ(o.m_colour, 0x80FFFFFFu);
  EXPECT_EQ(o.m_key, 0);
  // The empty value for a partner is -1, while for the key it is 0.
  EXPECT_EQ(o.m_partner, -1);
  EXPECT_EQ(o.x + o.dx + o.iw, 0);
  EXPECT_EQ(o.m_texture, nullptr);
}

TEST_F(TextureTest, DrawPositionAndScale) {
  // The scaled picture reaches column 71, which the fixture's 64 x 64 device could not show.
  auto dev = plat::GpuDevice::Create(200, 100, plat::GpuPresenter::Software);
  const auto bmp = gfxtest::Picture(10, 10, 0xFFFFFF);
  OrderedSprite s;
  ASSERT_TRUE(s.Create(dev.get(), "S", bmp.data(), bmp.size(), 20, 10, 5, 6));
  s.SetExtraOffset(1, 2);
  // The position is the sum of base, offset and extra offset: 20 + 5 + 1 = 26 and 10 + 6 + 2 = 18.
  EXPECT_EQ(s.m_pos[0], 26.0f);
  EXPECT_EQ(s.m_pos[1], 18.0f);
  // The sprite transform scales the position with the picture.
  s.SetScale(2.0f, 1.0f);
  s.Draw(dev.get(), 0xFFFFFFFF);
  // Scaling by 2 moves the left edge from 26 to 52 and widens the picture from 10 to 20 columns,
  // so it fills 52 to 71. Rows stay at 18 to 27 because the vertical scale is 1.
  EXPECT_EQ(PixelAt(*dev, 52, 18) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(PixelAt(*dev, 71, 27) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(PixelAt(*dev, 72, 18) & 0xFFFFFF, 0u);
  EXPECT_EQ(PixelAt(*dev, 51, 18) & 0xFFFFFF, 0u);
}

// The draw hook below captures nothing, so it passes its results to the test through this list.
std::vector<std::pair<float, float>> g_drawn;  // x, scale x of each reported draw

TEST_F(TextureTest, SqueezeAboutX400RestoresThePicture) {
  // c = 400 - dx; new x = (dx + x + c - s * c) / s truncated; drawn at s * new x, s wide.
  g_PictureDrawHook = [](const char*, float x, float, uint32_t, float sx, float) {
    g_drawn.push_back({x, sx});
  };
  const auto bmp = gfxtest::Picture(100, 10, 0xFFFFFF);
  struct Case {
    float num, den;
    int32_t x, dx;
    float wantX;  // s * truncated new x
  };
  const Case cases[] = {
      {1, 1, 200, 0, 200.0f},
      {1, 2, 200, 0, 0.5f * 800},                        // (200 + 400 - 200) / 0.5 = 800
      {3, 4, 100, 20, 0.75f * int((120 + 380 - 285) / 0.75f)},
      {5, 4, 300, -10, 1.25f * int((290 + 410 - 512.5f) / 1.25f)},
      // A scale so small that the new x is beyond an int: held at 2^30 (and far below a pixel).
      {1, 1e9f, 200, 0, (1 / 1e9f) * 1073741824.0f},
      {-1, 1e9f, 200, 0, (-1 / 1e9f) * -1073741824.0f},
  };
  for (const Case& c : cases) {
    g_drawn.clear();
    OrderedSprite s;
    ASSERT_TRUE(s.Create(device_.get(), "S", bmp.data(), bmp.size(), c.x, 7, c.dx, 3));
    s.SetColor(0xFFFFFFFF);
    s.DrawScaled(device_.get(), c.num, c.den);
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_FLOAT_EQ(g_drawn[0].first, c.wantX) << c.num << "/" << c.den;
    EXPECT_FLOAT_EQ(g_drawn[0].second, c.num / c.den);
    // The squeeze changes position and scale only for the one draw. Afterwards all of them, the
    // computed m_pos included, must be back, or repeated frames would drift.
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.dx, c.dx);
    EXPECT_EQ(s.dy, 3);
    EXPECT_EQ(s.m_scaleX, 1.0f);
    EXPECT_EQ(s.m_pos[0], float(c.x + c.dx));
  }
  // s = 0 draws nothing visible and still restores.
  g_drawn.clear();
  OrderedSprite z;
  ASSERT_TRUE(z.Create(device_.get(), "Z", bmp.data(), bmp.size(), 50, 0, 0, 0));
  z.SetColor(0xFFFFFFFF);
  // The formula divides by s, so zero is its degenerate case. Only the restored x is checked here,
  // not what was reported to the hook.
  z.DrawScaled(device_.get(), 0, 1);
  EXPECT_EQ(z.x, 50);
  // The hook is global and the fixture does not reset it, so it is removed here to keep later
  // draws from adding to the list.
  g_PictureDrawHook = nullptr;
}

}  // namespace
