// Draws of veils (pictures, or rows of them, of one translucent texel), of pictures nearly such
// and of plain colour quads: every pixel as the per-pixel model says, through the wide and the
// narrow kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/gpu.h"

namespace plat {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

uint32_t ModelPixel(uint32_t texel, uint32_t colour, uint32_t d) {
  uint32_t t = 0;
  for (int s = 0; s < 32; s += 8) t |= static_cast<uint32_t>(Modulate8((texel >> s) & 255, (colour >> s) & 255)) << s;
  uint32_t out = 0xFF000000u;
  for (int s = 0; s < 24; s += 8) out |= static_cast<uint32_t>(Blend8((t >> s) & 255, (d >> s) & 255, t >> 24)) << s;
  return out;
}

class GpuFlatDraws : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    GpuSetWideBlendKernels(GetParam());
    dev_ = GpuDevice::Create(kW, kH, GpuPresenter::Software);
    ASSERT_TRUE(dev_);
  }
  void TearDown() override { GpuSetWideBlendKernels(true); }

  // A texture for an image of w x h; f(x, y) gives the texels of the lock (the whole texture, or
  // only the image when image_only: the rest stays transparent).
  template <typename F>
  std::unique_ptr<GpuTexture> Make(GpuDevice& dev, int w, int h, bool image_only, F f) {
    auto tex = dev.CreateTexture(w, h);
    GpuRect r{0, 0, image_only ? w : tex->Width(), image_only ? h : tex->Height()};
    GpuLockedRect lr;
    EXPECT_EQ(tex->Lock(&r, &lr), GpuStatus::Ok);
    for (int y = 0; y < r.bottom; ++y) {
      for (int x = 0; x < r.right; ++x) reinterpret_cast<uint32_t*>(lr.bits + y * lr.pitch)[x] = f(x, y);
    }
    EXPECT_EQ(tex->Unlock(), GpuStatus::Ok);
    return tex;
  }

  std::vector<uint32_t> RandomBackground() {
    auto* px = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(dev_->BackBufferBits()));
    for (int i = 0; i < kW * kH; ++i) px[i] = rng_() | 0xFF000000u;
    return std::vector<uint32_t>(px, px + kW * kH);
  }
  std::vector<uint32_t> Frame() {
    std::vector<uint32_t> got(kW * kH);
    EXPECT_EQ(dev_->ReadBack(nullptr, reinterpret_cast<uint8_t*>(got.data()), kW * 4), GpuStatus::Ok);
    return got;
  }

  std::unique_ptr<GpuDevice> dev_;
  std::mt19937 rng_{3};
};

// Every alpha of a veil over every channel value, in rows long enough for each kernel's steps and
// tails (255 pixels), under white, a modulating colour and a fade.
TEST_P(GpuFlatDraws, AVeilAtEveryAlphaMatchesTheDefinedArithmetic) {
  auto dev = GpuDevice::Create(256, 4, GpuPresenter::Software);
  std::vector<uint32_t> bg(256 * 4);
  for (int i = 0; i < 256 * 4; ++i) {
    const uint32_t v = i % 256;
    bg[i] = 0xFF000000u | v << 16 | (255 - v) << 8 | (v ^ 0x5Au);
  }
  const GpuRect src{0, 0, 255, 4};
  for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x3C80C3u}) {
    for (uint32_t a = 1; a < 255; ++a) {
      const uint32_t texel = a << 24 | rgb;
      auto tex = Make(*dev, 255, 4, false, [texel](int, int) { return texel; });
      for (uint32_t colour : {kGpuWhite, 0xFF8090A0u, 0x80FFFFFFu}) {
        auto* px = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(dev->BackBufferBits()));
        std::copy(bg.begin(), bg.end(), px);
        ASSERT_EQ(dev->DrawSprite(*tex, &src, 0, 0, colour), GpuStatus::Ok);
        const uint32_t* out = reinterpret_cast<const uint32_t*>(dev->BackBufferBits());
        for (int i = 0; i < 256 * 4; ++i) {
          const uint32_t want = i % 256 < 255 ? ModelPixel(texel, colour, bg[i]) : bg[i];
          ASSERT_EQ(out[i], want) << std::hex << "texel " << texel << " colour " << colour << std::dec << " at " << i;
        }
      }
    }
  }
}

// Pictures of one texel, nearly such pictures (one alpha in differing colours, one texel of
// another alpha, a transparent edge around the image), pictures whose rows differ (each of one
// texel of its own, of one alpha, opaque) and plain colour quads, drawn whole, clipped, through source rectangles, at
// fractional positions, scaled and as quads, under several colours; then again after one texel
// of each picture is rewritten, which the next draws must see.
TEST_P(GpuFlatDraws, PicturesOfAlikeTexelsDrawAsTheModelSays) {
  std::vector<std::unique_ptr<GpuTexture>> pics;
  pics.push_back(Make(*dev_, 40, 12, false, [](int, int) { return 0x73000000u; }));         // a black veil
  pics.push_back(Make(*dev_, 40, 12, false, [](int, int) { return 0x9C3C80C3u; }));
  pics.push_back(Make(*dev_, 40, 12, false, [this](int, int) { return 0x5A000000u | (rng_() & 0xFFFFFFu); }));
  pics.push_back(Make(*dev_, 40, 12, true, [](int, int) { return 0x80FFFFFFu; }));          // edge transparent
  pics.push_back(Make(*dev_, 40, 12, false, [](int x, int y) { return x == 30 && y == 7 ? 0x81102030u : 0x80102030u; }));
  // A window: an opaque rim, then rows each of one texel of its own, one of one alpha, and a row
  // with a transparent texel.
  pics.push_back(Make(*dev_, 40, 12, false, [this](int x, int y) {
    if (y < 2 || x == 63) return 0xFFE0E0E0u;
    if (y == 5) return 0x40000000u | static_cast<uint32_t>(rng_() & 0xFFFFFFu);
    if (y == 8 && x == 20) return 0x00102030u;
    return 0xC0000000u | static_cast<uint32_t>(y) * 0x0A0B0Cu;
  }));
  struct Draw {
    GpuRect src;
    float x, y, sx, sy;
  };
  const Draw draws[] = {{{0, 0, 64, 16}, 0, 0, 1, 1},     {{0, 0, 64, 16}, -13, 37, 1, 1},
                        {{0, 0, 40, 12}, 30.5f, 2.4f, 1, 1}, {{2, 1, 38, 11}, 9, 20, 1, 1},
                        {{0, 0, 40, 12}, 1, 2, 1.5f, 2.5f},  {{5, 2, 60, 15}, -20, 3, 2, 1}};
  const uint32_t colours[] = {kGpuWhite, 0xFF8090A0u, 0x80FFFFFFu, 0xC0FF40A0u};
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t p = 0; p < pics.size(); ++p) {
      const GpuTexture& tex = *pics[p];
      if (pass == 1) {
        GpuRect one{3, 4, 4, 5};
        GpuLockedRect lr;
        ASSERT_EQ(pics[p]->Lock(&one, &lr), GpuStatus::Ok);
        *reinterpret_cast<uint32_t*>(lr.bits) ^= 0x00010203u;  // the same alpha, another colour
        ASSERT_EQ(pics[p]->Unlock(), GpuStatus::Ok);
      }
      const uint32_t* texels = tex.Pixels();
      for (uint32_t colour : colours) {
        for (const Draw& d : draws) {
          const std::vector<uint32_t> before = RandomBackground();
          ASSERT_EQ(dev_->DrawSprite(tex, &d.src, d.x, d.y, colour, d.sx, d.sy), GpuStatus::Ok);
          const std::vector<uint32_t> got = Frame();
          for (int py = 0; py < kH; ++py) {
            for (int px = 0; px < kW; ++px) {
              uint32_t want = before[py * kW + px];
              const double u = (px + 0.5 - d.x) / d.sx, v = (py + 0.5 - d.y) / d.sy;
              if (u >= 0 && u < d.src.Width() && v >= 0 && v < d.src.Height()) {
                const int tx = d.src.left + static_cast<int>(u), ty = d.src.top + static_cast<int>(v);
                want = ModelPixel(texels[ty * tex.Width() + tx], colour, want);
              }
              ASSERT_EQ(got[py * kW + px], want) << "pass " << pass << " picture " << p << " colour " << std::hex
                                                 << colour << std::dec << " draw at " << d.x << "," << d.y
                                                 << " pixel " << px << "," << py;
            }
          }
        }
        // As a quad over the whole texture, and a plain colour quad.
        for (const GpuTexture* quad_tex : {&tex, static_cast<const GpuTexture*>(nullptr)}) {
          const std::vector<uint32_t> before = RandomBackground();
          const float x0 = 3.5f, y0 = -2, x1 = 50, y1 = 40.5f;
          const GpuVertex quad[4] = {{x0, y0, 0, 1, colour, 0, 0}, {x1, y0, 0, 1, colour, 1, 0},
                                     {x0, y1, 0, 1, colour, 0, 1}, {x1, y1, 0, 1, colour, 1, 1}};
          ASSERT_EQ(dev_->DrawQuad(quad_tex, quad), GpuStatus::Ok);
          const std::vector<uint32_t> got = Frame();
          for (int py = 0; py < kH; ++py) {
            for (int px = 0; px < kW; ++px) {
              uint32_t want = before[py * kW + px];
              if (px + 0.5 >= x0 && px + 0.5 < x1 && py + 0.5 >= y0 && py + 0.5 < y1) {
                uint32_t t = kGpuWhite;
                if (quad_tex != nullptr) {
                  const double du = tex.Width() / (static_cast<double>(x1) - x0);
                  const double dv = tex.Height() / (static_cast<double>(y1) - y0);
                  const int tx = std::min(static_cast<int>(std::floor((px + 0.5 - x0) * du)), tex.Width() - 1);
                  const int ty = std::min(static_cast<int>(std::floor((py + 0.5 - y0) * dv)), tex.Height() - 1);
                  t = texels[ty * tex.Width() + tx];
                }
                want = ModelPixel(t, colour, want);
              }
              ASSERT_EQ(got[py * kW + px], want) << "quad pass " << pass << " picture " << p << " textured "
                                                 << (quad_tex != nullptr) << " colour " << std::hex << colour
                                                 << std::dec << " pixel " << px << "," << py;
            }
          }
        }
      }
    }
  }
}

// A veil right after an opaque picture over the whole buffer goes in the same pass as that
// picture: every pixel as the two draws one after the other, in fresh scenes and in repeated
// ones redrawn only where they changed.
TEST_P(GpuFlatDraws, AVeilOverACoveringPictureAsTwoDraws) {
  auto base = Make(*dev_, kW + 9, kH + 5, false, [this](int, int) { return rng_() | 0xFF000000u; });
  auto veil = Make(*dev_, 40, 12, false, [](int, int) { return 0x73204060u; });
  struct Second {
    float x, y;
    uint32_t colour;
  };
  const Second seconds[] = {{0, 0, kGpuWhite}, {-11, 30, 0xFF8090A0u}, {20.5f, -5, 0x80FFFFFFu}, {30, 40, kGpuWhite}};
  for (bool reuse : {true, false}) {
    dev_->SetSceneReuse(reuse);
    for (const Second& s : seconds) {
      ASSERT_EQ(dev_->BeginScene(), GpuStatus::Ok);
      dev_->DrawSprite(*base, nullptr, -3, -2);
      dev_->DrawSprite(*veil, nullptr, s.x, s.y, s.colour);
      ASSERT_EQ(dev_->EndScene(), GpuStatus::Ok);
      const std::vector<uint32_t> got = Frame();
      for (int py = 0; py < kH; ++py) {
        for (int px = 0; px < kW; ++px) {
          uint32_t want = base->Pixels()[(py + 2) * base->Width() + px + 3];
          const double u = px + 0.5 - s.x, v = py + 0.5 - s.y;
          if (u >= 0 && u < veil->Width() && v >= 0 && v < veil->Height()) want = ModelPixel(0x73204060u, s.colour, want);
          ASSERT_EQ(got[py * kW + px], want) << "reuse " << reuse << " veil at " << s.x << "," << s.y << " pixel " << px
                                             << "," << py;
        }
      }
    }
  }
}

// A veil's picture shown through a plane of bytes: the bytes give each texel's alpha, not the
// picture.
TEST_P(GpuFlatDraws, AVeilThroughAMaskTakesTheAlphaOfItsBytes) {
  auto veil = Make(*dev_, 40, 12, false, [](int, int) { return 0x73204060u; });
  std::vector<uint8_t> bytes(64 * 16);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37);
  uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(v);
  for (uint32_t colour : {kGpuWhite, 0xFF8090A0u}) {
    const std::vector<uint32_t> before = RandomBackground();
    ASSERT_EQ(dev_->DrawSpriteMasked(*veil, nullptr, 3, 2, colour, bytes.data(), 64, table), GpuStatus::Ok);
    const std::vector<uint32_t> got = Frame();
    for (int py = 0; py < kH; ++py) {
      for (int px = 0; px < kW; ++px) {
        uint32_t want = before[py * kW + px];
        if (px >= 3 && py >= 2 && py < 18) {
          const uint32_t a = table[bytes[(py - 2) * 64 + px - 3]];
          want = ModelPixel(0x00204060u | a << 24, colour, want);
        }
        ASSERT_EQ(got[py * kW + px], want) << "colour " << std::hex << colour << std::dec << " pixel " << px << "," << py;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, GpuFlatDraws, ::testing::Values(true, false));

}  // namespace
}  // namespace plat
