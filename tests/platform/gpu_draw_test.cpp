// Pixels drawn by the software graphics device: modulation, blending, source rectangles,
// scaling, clipping and quads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/gpu.h"

namespace plat {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

class GpuDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    dev_ = GpuDevice::Create(kW, kH, GpuPresenter::Software);
    ASSERT_TRUE(dev_);
  }

  // A texture for an image of w x h whose texels come from f(x, y) (texel coordinates).
  template <typename F>
  std::unique_ptr<GpuTexture> MakeTexture(int w, int h, F f) {
    auto tex = dev_->CreateTexture(w, h);
    GpuLockedRect lr;
    EXPECT_EQ(tex->Lock(nullptr, &lr), GpuStatus::Ok);
    for (int y = 0; y < tex->Height(); ++y) {
      for (int x = 0; x < tex->Width(); ++x) {
        reinterpret_cast<uint32_t*>(lr.bits + y * lr.pitch)[x] = f(x, y);
      }
    }
    tex->Unlock();
    return tex;
  }
  std::unique_ptr<GpuTexture> Solid(int w, int h, uint32_t argb) {
    return MakeTexture(w, h, [argb](int, int) { return argb; });
  }

  uint32_t Px(int x, int y) const {
    return reinterpret_cast<const uint32_t*>(dev_->BackBufferBits())[y * kW + x];
  }

  std::unique_ptr<GpuDevice> dev_;
};

// Texel with a distinct value at every texel, fully opaque.
uint32_t Pattern(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }

uint32_t RefModulate(uint32_t t, uint32_t m) {
  uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) out |= static_cast<uint32_t>(Modulate8((t >> s) & 255, (m >> s) & 255)) << s;
  return out;
}
uint32_t RefBlend(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24, out = 0xFF000000u;
  for (int k = 0; k < 24; k += 8) out |= static_cast<uint32_t>(Blend8((s >> k) & 255, (d >> k) & 255, a)) << k;
  return out;
}

TEST(GpuArithmetic, HandComputedValues) {
  EXPECT_EQ(Modulate8(200, 127), 100);  // (25400 + 127) / 255
  EXPECT_EQ(Modulate8(255, 255), 255);
  EXPECT_EQ(Modulate8(1, 128), 1);      // 0.502 rounds up
  EXPECT_EQ(Modulate8(1, 127), 0);      // 0.498 rounds down
  EXPECT_EQ(Blend8(255, 0, 128), 128);
  EXPECT_EQ(Blend8(0, 255, 128), 127);
  EXPECT_EQ(Blend8(37, 201, 255), 37);
  EXPECT_EQ(Blend8(37, 201, 0), 201);
}

TEST_F(GpuDraw, ModulationColours) {
  // Texel (B 200, G 100, R 40, A 255) drawn over black with each colour.
  struct Case {
    uint32_t colour, expected;
  } cases[] = {
      {0xFFFFFFFFu, 0xFF2864C8u},  // unchanged
      {0xFF7F7F7Fu, 0xFF143264u},  // dimmed: 40->20, 100->50, 200->100
      {0xFF808080u, 0xFF143264u},  // grey 128: 40*128/255 = 20.08, 100 -> 50.2, 200 -> 100.4
      {0xFF404040u, 0xFF0A1932u},  // grey 64: 10.04, 25.1, 50.2
      {0xFFFF0000u, 0xFF280000u},  // red only
      {0x80FFFFFFu, 0xFF143264u},  // alpha 128 over black: 40*128/255 = 20.08 ...
      {0x00FFFFFFu, 0xFF000000u},  // alpha 0: nothing
  };
  auto tex = Solid(8, 8, 0xFF2864C8u);
  for (const Case& c : cases) {
    dev_->Clear(0);
    ASSERT_EQ(dev_->DrawSprite(*tex, nullptr, 4, 4, c.colour), GpuStatus::Ok);
    EXPECT_EQ(Px(5, 5), c.expected) << std::hex << c.colour;
    EXPECT_EQ(Px(3, 3), 0xFF000000u);
  }
}

TEST_F(GpuDraw, BlendingAgainstKnownBackgrounds) {
  struct Case {
    uint32_t background, texel, colour, expected;
  } cases[] = {
      // Half-transparent red over blue: R (255*128 + 127) / 255 = 128, B (255*127 + 127) / 255 = 127.
      {0xFF0000FFu, 0x80FF0000u, kGpuWhite, 0xFF80007Fu},
      // The same over white.
      {0xFFFFFFFFu, 0x80FF0000u, kGpuWhite, 0xFFFF7F7Fu},
      // Opaque texel replaces, transparent texel leaves the background.
      {0xFF123456u, 0xFF654321u, kGpuWhite, 0xFF654321u},
      {0xFF123456u, 0x00654321u, kGpuWhite, 0xFF123456u},
      // Alpha 64 grey 200 over grey 100: (200*64 + 100*191 + 127) / 255 = 125.
      {0xFF646464u, 0x40C8C8C8u, kGpuWhite, 0xFF7D7D7Du},
      // Opaque texel at colour alpha 128 over white: 40 -> (40*128 + 255*127 + 127)/255 = 147.
      {0xFFFFFFFFu, 0xFF282828u, 0x80FFFFFFu, 0xFF939393u},
      // Texel alpha 128 and colour alpha 128: alpha (128*128+127)/255 = 64; 255 over 0 -> 64.
      {0xFF000000u, 0x80FFFFFFu, 0x80FFFFFFu, 0xFF404040u},
  };
  for (const Case& c : cases) {
    auto tex = Solid(8, 8, c.texel);
    dev_->Clear(c.background);
    ASSERT_EQ(dev_->DrawSprite(*tex, nullptr, 0, 0, c.colour), GpuStatus::Ok);
    EXPECT_EQ(Px(2, 2), c.expected) << std::hex << c.background << " " << c.texel << " " << c.colour;
    EXPECT_EQ(Px(16, 16), c.background | 0xFF000000u);  // the 16 x 16 texture ends at 15
  }
}

// Every (channel value, alpha) pair over several backgrounds, through the row kernels (wide and
// narrow), against the defined arithmetic; rows of odd lengths reach the tail loops too.
class GpuKernels : public GpuDraw, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GpuDraw::SetUp();
    GpuSetWideBlendKernels(GetParam());
  }
  void TearDown() override { GpuSetWideBlendKernels(true); }
};

TEST_P(GpuKernels, MatchTheDefinedArithmeticEverywhere) {
  auto big = GpuDevice::Create(256, 256, GpuPresenter::Software);
  auto tex = big->CreateTexture(255, 255);  // 256 x 256
  GpuLockedRect lr;
  tex->Lock(nullptr, &lr);
  for (int a = 0; a < 256; ++a) {
    for (int s = 0; s < 256; ++s) {
      reinterpret_cast<uint32_t*>(lr.bits + a * lr.pitch)[s] =
          static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(s) << 16 | static_cast<uint32_t>(255 - s) << 8 |
          static_cast<uint32_t>(s ^ 0x5A);
    }
  }
  tex->Unlock();
  for (uint32_t colour : {kGpuWhite, 0xFF7F7F7Fu, 0xC0FF40A0u, 0x01FFFFFFu}) {
    for (uint32_t bg : {0xFF000000u, 0xFFFFFFFFu, 0xFF3C80C3u}) {
      big->Clear(bg);
      ASSERT_EQ(big->DrawSprite(*tex, nullptr, 0, 0, colour), GpuStatus::Ok);
      const uint32_t* out = reinterpret_cast<const uint32_t*>(big->BackBufferBits());
      for (int i = 0; i < 256 * 256; ++i) {
        uint32_t want = RefBlend(RefModulate(tex->Pixels()[i], colour), bg);
        ASSERT_EQ(out[i], want) << std::hex << "colour " << colour << " bg " << bg << " texel " << tex->Pixels()[i];
      }
    }
  }
  // Random texels over a random background, in rows of 1 to 13 pixels.
  std::mt19937 rng(7);
  for (int len = 1; len <= 13; ++len) {
    auto small = MakeTexture(len, 1, [&rng](int, int) {
      uint32_t v = rng();
      switch (rng() % 3) {
        case 0: return v | 0xFF000000u;
        case 1: return v & 0x00FFFFFFu;
        default: return v;
      }
    });
    for (uint32_t colour : {kGpuWhite, 0xFFA0B0C0u, 0x90FFFFFFu}) {
      for (int x = 0; x < kW; ++x) {
        reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(dev_->BackBufferBits()))[x] = rng() | 0xFF000000u;
      }
      uint32_t before[kW];
      for (int x = 0; x < kW; ++x) before[x] = Px(x, 0);
      GpuRect src{0, 0, len, 1};
      ASSERT_EQ(dev_->DrawSprite(*small, &src, 3, 0, colour), GpuStatus::Ok);
      for (int x = 0; x < kW; ++x) {
        uint32_t want = (x >= 3 && x < 3 + len) ? RefBlend(RefModulate(small->Pixels()[x - 3], colour), before[x]) : before[x];
        ASSERT_EQ(Px(x, 0), want) << "len " << len << " x " << x;
      }
    }
  }
}

// Rows of every kind (transparent, opaque, translucent, with holes and stray texels, runs
// shorter and longer than a kernel's step) drawn whole, through source rectangles, clipped at the
// edges, scaled, under several colours, and again after part of the texture is rewritten: every
// pixel as the per-pixel model says.
TEST_P(GpuKernels, RowsOfEveryKindDrawAsTheModelSays) {
  std::mt19937 rng(11);
  auto texel = [&rng](int kind) -> uint32_t {
    const uint32_t c = rng() & 0x00FFFFFFu;
    switch (kind) {
      case 0: return c;                // transparent (colour bits set all the same)
      case 1: return c | 0xFF000000u;  // opaque
      default: return c | (1 + rng() % 254) << 24;
    }
  };
  auto tex = dev_->CreateTexture(40, 12);  // 64 x 16
  auto fill_rows = [&](int top, int bottom) {
    GpuRect r{0, top, tex->Width(), bottom};
    GpuLockedRect lr;
    ASSERT_EQ(tex->Lock(&r, &lr), GpuStatus::Ok);
    for (int y = top; y < bottom; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(lr.bits + (y - top) * lr.pitch);
      int x = 0;
      while (x < tex->Width()) {
        const int kind = y == 0 ? 0 : y == 1 ? 1 : static_cast<int>(rng() % 3);
        const int run = 1 + static_cast<int>(rng() % (y % 2 ? 3 : 19));
        for (int k = 0; k < run && x < tex->Width(); ++k) row[x++] = texel(kind);
      }
    }
    ASSERT_EQ(tex->Unlock(), GpuStatus::Ok);
  };
  fill_rows(0, tex->Height());
  struct Draw {
    GpuRect src;
    float x, y, sy;
  };
  const Draw draws[] = {{{0, 0, 64, 16}, 0, 0, 1},    {{0, 0, 64, 16}, -13, 5, 1},
                        {{0, 0, 64, 16}, 17, -3, 1},  {{5, 2, 38, 15}, 9, 20, 1},
                        {{3, 0, 61, 16}, 30.5f, 2, 1}, {{0, 0, 64, 16}, 2, 1, 2.5f},
                        {{7, 1, 50, 9}, -2, 30, 2}};
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) fill_rows(3, 9);  // rewritten rows are classified anew
    for (uint32_t colour : {kGpuWhite, 0xFF8090A0u, 0x80FFFFFFu}) {
      for (const Draw& d : draws) {
        for (int i = 0; i < kW * kH; ++i) {
          reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(dev_->BackBufferBits()))[i] = rng() | 0xFF000000u;
        }
        std::vector<uint32_t> before(kW * kH);
        for (int i = 0; i < kW * kH; ++i) before[i] = Px(i % kW, i / kW);
        ASSERT_EQ(dev_->DrawSprite(*tex, &d.src, d.x, d.y, colour, 1.0f, d.sy), GpuStatus::Ok);
        for (int py = 0; py < kH; ++py) {
          for (int px = 0; px < kW; ++px) {
            uint32_t want = before[py * kW + px];
            const double u = px + 0.5 - d.x, v = (py + 0.5 - d.y) / d.sy;
            if (u >= 0 && u < d.src.Width() && v >= 0 && v < d.src.Height()) {
              const int tx = d.src.left + static_cast<int>(u), ty = d.src.top + static_cast<int>(v);
              want = RefBlend(RefModulate(tex->Pixels()[ty * tex->Width() + tx], colour), want);
            }
            ASSERT_EQ(Px(px, py), want) << "pass " << pass << " colour " << std::hex << colour
                                        << std::dec << " draw at " << d.x << "," << d.y
                                        << " pixel " << px << "," << py;
          }
        }
      }
    }
  }
}

// A scene whose first draw is an opaque picture over the whole buffer: that draw waits and goes
// with the next one in one pass where it can. Every pixel as the two draws one after the other
// say, for second draws that fade in at every alpha, are modulated, translucent, partly off the
// buffer, scaled or a clear, in fresh scenes and in repeated ones redrawn only where they changed.
TEST_P(GpuKernels, ACoveringPictureAndTheDrawAfterItAsTwoDraws) {
  std::mt19937 rng(5);
  auto base = MakeTexture(kW + 9, kH + 5, [&rng](int, int) { return rng() | 0xFF000000u; });
  int run = 0, kind = 0;
  auto pic = MakeTexture(40, 12, [&](int, int) {  // 64 x 16: runs of every kind
    if (run-- <= 0) {
      kind = static_cast<int>(rng() % 3);
      run = 1 + static_cast<int>(rng() % 20);
    }
    const uint32_t c = rng() & 0x00FFFFFFu;
    return kind == 0 ? c : kind == 1 ? c | 0xFF000000u : c | (1 + rng() % 254) << 24;
  });
  struct Second {
    float x, y, scale;
    uint32_t colour;
    bool clear;
  };
  std::vector<Second> seconds = {{3, 4, 1, kGpuWhite, false},       {-11, 30, 1, 0xFF8090A0u, false},
                                 {20.5f, -5, 1, 0x80FFFFFFu, false}, {30, 40, 1, 0x40FFFFFFu, false},
                                 {2, 3, 2, 0x90FFFFFFu, false},      {10, 8, 1, 0xFF123456u, true},
                                 {-70, 0, 1, kGpuWhite, false}};
  for (uint32_t a = 1; a < 255; a += 3) seconds.push_back({5, 2, 1, a << 24 | 0x00FFFFFFu, false});
  const float bases[][2] = {{-3, -2}, {-2.4f, -1.6f}};
  for (bool reuse : {true, false}) {
    dev_->SetSceneReuse(reuse);
    for (const auto& b : bases) {
      for (const Second& d : seconds) {
        ASSERT_EQ(dev_->BeginScene(), GpuStatus::Ok);
        dev_->DrawSprite(*base, nullptr, b[0], b[1]);
        const GpuRect box{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.x) + 9, static_cast<int>(d.y) + 7};
        if (d.clear) {
          dev_->Clear(d.colour, &box);
        } else {
          dev_->DrawSprite(*pic, nullptr, d.x, d.y, d.colour, d.scale, d.scale);
        }
        ASSERT_EQ(dev_->EndScene(), GpuStatus::Ok);
        std::vector<uint32_t> got(kW * kH);
        ASSERT_EQ(dev_->ReadBack(nullptr, reinterpret_cast<uint8_t*>(got.data()), kW * 4), GpuStatus::Ok);
        for (int py = 0; py < kH; ++py) {
          for (int px = 0; px < kW; ++px) {
            const int bx = static_cast<int>(std::floor(px + 0.5 - b[0])), by = static_cast<int>(std::floor(py + 0.5 - b[1]));
            uint32_t want = base->Pixels()[by * base->Width() + bx];
            const double u = (px + 0.5 - d.x) / d.scale, v = (py + 0.5 - d.y) / d.scale;
            if (d.clear) {
              if (px >= box.left && px < box.right && py >= box.top && py < box.bottom) want = d.colour | 0xFF000000u;
            } else if (u >= 0 && u < pic->Width() && v >= 0 && v < pic->Height()) {
              const uint32_t t = pic->Pixels()[static_cast<int>(v) * pic->Width() + static_cast<int>(u)];
              want = RefBlend(RefModulate(t, d.colour), want);
            }
            ASSERT_EQ(got[py * kW + px], want) << "reuse " << reuse << " base at " << b[0] << " second at " << d.x
                                               << "," << d.y << " colour " << std::hex << d.colour << std::dec
                                               << " pixel " << px << "," << py;
          }
        }
      }
    }
  }
  // Rewritten with one transparent texel, the picture no longer covers the buffer (whatever was
  // found of its earlier contents): the pixel under that texel keeps what the last frame left.
  std::vector<uint32_t> before(kW * kH), after(kW * kH);
  auto frame = [&](std::vector<uint32_t>* out) {
    ASSERT_EQ(dev_->BeginScene(), GpuStatus::Ok);
    dev_->DrawSprite(*base, nullptr, -3, -2);
    dev_->DrawSprite(*pic, nullptr, 30, 40, 0x80FFFFFFu);
    ASSERT_EQ(dev_->EndScene(), GpuStatus::Ok);
    ASSERT_EQ(dev_->ReadBack(nullptr, reinterpret_cast<uint8_t*>(out->data()), kW * 4), GpuStatus::Ok);
  };
  frame(&before);
  const GpuRect hole{10, 7, 11, 8};  // under pixel 7,5
  GpuLockedRect lr;
  ASSERT_EQ(base->Lock(&hole, &lr), GpuStatus::Ok);
  *reinterpret_cast<uint32_t*>(lr.bits) = 0x00123456u;
  ASSERT_EQ(base->Unlock(), GpuStatus::Ok);
  frame(&after);
  EXPECT_EQ(after[5 * kW + 7], before[5 * kW + 7]);
  EXPECT_EQ(after[5 * kW + 8], base->Pixels()[7 * base->Width() + 11]);
}

// A picture written through an image lock draws as the same picture written into a cleared
// texture, at scale 1, scaled and as a quad: the unwritten part is transparent.
TEST_F(GpuDraw, PictureThroughAnImageLockDrawsAsAClearedOne) {
  auto fresh = [&](bool image_lock) {
    auto tex = dev_->CreateTexture(20, 10);  // 32 x 16
    GpuLockedRect lr;
    EXPECT_EQ(image_lock ? tex->LockImage(20, 10, &lr) : tex->Lock(nullptr, &lr), GpuStatus::Ok);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x) {
        reinterpret_cast<uint32_t*>(lr.bits + y * lr.pitch)[x] = (x + y) % 3 ? 0xFF204060u + x : 0x80FFFFFFu;
      }
    }
    tex->Unlock();
    return tex;
  };
  std::vector<uint32_t> frames[2];
  for (int k = 0; k < 2; ++k) {
    auto tex = fresh(k == 1);
    dev_->Clear(0xFF336699u);
    dev_->DrawSprite(*tex, nullptr, 3, 2);
    dev_->DrawSprite(*tex, nullptr, 30, 20, kGpuWhite, 1.5f, 1.5f);
    const GpuVertex quad[4] = {{5, 30, 0, 1, kGpuWhite, 0, 0}, {45, 30, 0, 1, kGpuWhite, 1, 0},
                               {5, 46, 0, 1, kGpuWhite, 0, 1}, {45, 44, 0, 1, kGpuWhite, 1, 1}};
    dev_->DrawQuad(tex.get(), quad);
    for (int i = 0; i < kW * kH; ++i) frames[k].push_back(Px(i % kW, i / kW));
  }
  EXPECT_EQ(frames[0], frames[1]);
}

INSTANTIATE_TEST_SUITE_P(Widths, GpuKernels, ::testing::Values(true, false));

TEST_F(GpuDraw, SourceRectangleLandsAtThePosition) {
  auto tex = MakeTexture(16, 16, Pattern);
  dev_->Clear(0);
  GpuRect src{2, 1, 5, 3};
  ASSERT_EQ(dev_->DrawSprite(*tex, &src, 10, 20), GpuStatus::Ok);
  for (int y = 18; y < 25; ++y) {
    for (int x = 8; x < 16; ++x) {
      bool inside = x >= 10 && x < 13 && y >= 20 && y < 22;
      EXPECT_EQ(Px(x, y), inside ? Pattern(x - 10 + 2, y - 20 + 1) : 0xFF000000u) << x << "," << y;
    }
  }
}

TEST_F(GpuDraw, ScaledDrawsTakeTheNearestTexel) {
  auto tex = MakeTexture(8, 8, Pattern);  // 16 x 16
  GpuRect src{0, 0, 4, 4};
  struct Case {
    float sx, sy;
    int w, h;  // covered size
  } cases[] = {{2, 2, 8, 8}, {0.5f, 0.5f, 2, 2}, {0.5f, 1, 2, 4}, {1.5f, 3, 6, 12}};
  for (const Case& c : cases) {
    dev_->Clear(0);
    ASSERT_EQ(dev_->DrawSprite(*tex, &src, 5, 6, kGpuWhite, c.sx, c.sy), GpuStatus::Ok);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        bool inside = x >= 5 && x < 5 + c.w && y >= 6 && y < 6 + c.h;
        // The texel under the pixel centre.
        int tx = static_cast<int>((x - 5 + 0.5) / c.sx), ty = static_cast<int>((y - 6 + 0.5) / c.sy);
        ASSERT_EQ(Px(x, y), inside ? Pattern(tx, ty) : 0xFF000000u) << c.sx << "x" << c.sy << " at " << x << "," << y;
      }
    }
  }
  // Doubling maps each texel to a 2 x 2 block; halving takes texels 1 and 3.
  dev_->Clear(0);
  dev_->DrawSprite(*tex, &src, 0, 0, kGpuWhite, 2, 2);
  EXPECT_EQ(Px(2, 3), Pattern(1, 1));
  EXPECT_EQ(Px(3, 2), Pattern(1, 1));
  dev_->Clear(0);
  dev_->DrawSprite(*tex, &src, 0, 0, kGpuWhite, 0.5f, 0.5f);
  EXPECT_EQ(Px(0, 0), Pattern(1, 1));
  EXPECT_EQ(Px(1, 1), Pattern(3, 3));
}

TEST_F(GpuDraw, ClipsAtEveryEdge) {
  auto tex = MakeTexture(8, 8, Pattern);  // 16 x 16, all drawn
  const int positions[][2] = {{-3, 5},  {5, -4},       {kW - 5, 7},  {7, kH - 2}, {-6, -7},
                              {kW - 3, kH - 3}, {-16, 0}, {kW, 0},     {0, kH},     {-100, -100}};
  for (const auto& p : positions) {
    dev_->Clear(0xFF101010u);
    ASSERT_EQ(dev_->DrawSprite(*tex, nullptr, static_cast<float>(p[0]), static_cast<float>(p[1])), GpuStatus::Ok);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        int tx = x - p[0], ty = y - p[1];
        bool inside = tx >= 0 && tx < 16 && ty >= 0 && ty < 16;
        ASSERT_EQ(Px(x, y), inside ? Pattern(tx, ty) : 0xFF101010u) << p[0] << "," << p[1] << " at " << x << "," << y;
      }
    }
  }
  // Scaled and partly off the left and top edges.
  dev_->Clear(0);
  dev_->DrawSprite(*tex, nullptr, -5, -3, kGpuWhite, 2, 2);
  EXPECT_EQ(Px(0, 0), Pattern(2, 1));  // pixel centre 5.5 / 2 -> texel 2
  EXPECT_EQ(Px(26, 28), Pattern(15, 15));
  EXPECT_EQ(Px(27, 29), 0xFF000000u);
}

TEST_F(GpuDraw, RefusedDrawsChangeNothing) {
  auto tex = MakeTexture(8, 8, Pattern);
  dev_->Clear(0xFF203040u);
  GpuRect outside{10, 0, 17, 4};
  EXPECT_EQ(dev_->DrawSprite(*tex, &outside, 0, 0), GpuStatus::InvalidCall);
  GpuRect negative{-1, 0, 4, 4};
  EXPECT_EQ(dev_->DrawSprite(*tex, &negative, 0, 0), GpuStatus::InvalidCall);
  EXPECT_EQ(dev_->DrawSprite(*tex, nullptr, 0, 0, kGpuWhite, -1, 1), GpuStatus::InvalidCall);
  EXPECT_EQ(dev_->DrawSprite(*tex, nullptr, 0, 0, kGpuWhite, 0, 1), GpuStatus::Ok);
  EXPECT_EQ(dev_->DrawSprite(*tex, nullptr, 0, 0, 0), GpuStatus::Ok);
  GpuLockedRect lr;
  tex->Lock(nullptr, &lr);
  EXPECT_EQ(dev_->DrawSprite(*tex, nullptr, 0, 0), GpuStatus::InvalidCall);
  tex->Unlock();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(Px(x, y), 0xFF203040u);
}

TEST_F(GpuDraw, ClearFillsTheClippedRectangleOpaque) {
  dev_->Clear(0x00ABCDEFu);
  EXPECT_EQ(Px(0, 0), 0xFFABCDEFu);
  GpuRect r{-5, kH - 2, 3, kH + 10};
  ASSERT_EQ(dev_->Clear(0xFF010203u, &r), GpuStatus::Ok);
  EXPECT_EQ(Px(2, kH - 1), 0xFF010203u);
  EXPECT_EQ(Px(3, kH - 1), 0xFFABCDEFu);
  EXPECT_EQ(Px(2, kH - 3), 0xFFABCDEFu);
  GpuRect inverted{10, 10, 5, 5};
  EXPECT_EQ(dev_->Clear(0, &inverted), GpuStatus::Ok);
  EXPECT_EQ(Px(7, 7), 0xFFABCDEFu);
}

// The unit quad of a picture moved to (L, T) and sized qw x qh, in strip order.
void QuadAt(GpuVertex v[4], float l, float t, float w, float h, uint32_t colour) {
  v[0] = {l, t + h, 0, 1, colour, 0, 1};
  v[1] = {l, t, 0, 1, colour, 0, 0};
  v[2] = {l + w, t + h, 0, 1, colour, 1, 1};
  v[3] = {l + w, t, 0, 1, colour, 1, 0};
}

TEST_F(GpuDraw, ScreenAlignedQuadsMatchSprites) {
  auto tex = MakeTexture(15, 12, [](int x, int y) { return static_cast<uint32_t>((x * 17 + y * 29) & 255) << 24 | Pattern(x, y); });
  struct Case {
    float l, t, w, h;
    uint32_t colour;
  } cases[] = {{3, 4, 16, 16, kGpuWhite}, {-5, 40, 16, 16, 0xFF7F7F7Fu}, {10, 2, 32, 32, 0x80FFFFFFu}};
  for (const Case& c : cases) {
    dev_->Clear(0xFF405060u);
    ASSERT_EQ(dev_->DrawSprite(*tex, nullptr, c.l, c.t, c.colour, c.w / 16, c.h / 16), GpuStatus::Ok);
    std::vector<uint8_t> sprite(dev_->BackBufferBits(), dev_->BackBufferBits() + kW * kH * 4);
    dev_->Clear(0xFF405060u);
    GpuVertex v[4];
    QuadAt(v, c.l, c.t, c.w, c.h, c.colour);
    ASSERT_EQ(dev_->DrawQuad(tex.get(), v), GpuStatus::Ok);
    EXPECT_EQ(0, memcmp(sprite.data(), dev_->BackBufferBits(), sprite.size())) << c.l << "," << c.t;
  }
}

TEST_F(GpuDraw, UntexturedQuadFillsWithItsColour) {
  dev_->Clear(0xFF0000FFu);
  GpuVertex v[4];
  QuadAt(v, 2, 3, 5, 4, 0x80FF0000u);
  ASSERT_EQ(dev_->DrawQuad(nullptr, v), GpuStatus::Ok);
  EXPECT_EQ(Px(2, 3), 0xFF80007Fu);
  EXPECT_EQ(Px(6, 6), 0xFF80007Fu);
  EXPECT_EQ(Px(7, 6), 0xFF0000FFu);
  EXPECT_EQ(Px(6, 7), 0xFF0000FFu);
}

// A diamond (not axis-aligned) blended once at half alpha: every covered pixel has the
// single-blend value (none twice along the diagonal the two triangles share) and the count is
// the diamond's area.
TEST_F(GpuDraw, GeneralQuadCoversEachPixelOnce) {
  dev_->Clear(0xFF000000u);
  const uint32_t c = 0x80FFFFFFu;
  GpuVertex v[4] = {{20, 10, 0, 1, c, 0, 0}, {10, 20, 0, 1, c, 0, 0}, {30, 20, 0, 1, c, 0, 0}, {20, 30, 0, 1, c, 0, 0}};
  ASSERT_EQ(dev_->DrawQuad(nullptr, v), GpuStatus::Ok);
  int covered = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint32_t p = Px(x, y);
      ASSERT_TRUE(p == 0xFF000000u || p == 0xFF808080u) << x << "," << y << std::hex << " " << p;
      covered += p != 0xFF000000u;
    }
  }
  EXPECT_EQ(covered, 200);  // half of 20 x 20
  EXPECT_EQ(Px(20, 20), 0xFF808080u);
  EXPECT_EQ(Px(11, 11), 0xFF000000u);
}

}  // namespace
}  // namespace plat
