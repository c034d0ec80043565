// The device's life: scenes, Present and its count, the persistent back buffer, read-back,
// loss and Reset, creation failures, captured frames and their PNG file, the present fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gpu.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/message.h"
#include "platform/queue.h"
#include "platform/window.h"

namespace plat {
namespace {

// Makes a device with the software presenter. The check is EXPECT because gtest's ASSERT macros
// return void and cannot be used in a function that returns a value.
std::unique_ptr<GpuDevice> MakeDevice(int w = 32, int h = 24) {
  auto dev = GpuDevice::Create(w, h, GpuPresenter::Software);
  EXPECT_TRUE(dev);
  return dev;
}

// Reads one pixel as 0xAARRGGBB straight from the back buffer. It relies on rows of exactly
// Width() pixels with no gap: on a 40-wide buffer, (39, 29) is element 29 * 40 + 39 = 1199.
// Coordinates are not range checked.
uint32_t Px(const GpuDevice& d, int x, int y) {
  return reinterpret_cast<const uint32_t*>(d.BackBufferBits())[y * d.Width() + x];
}

TEST(GpuDevice, StartsOpaqueBlackWithCaps) {
  auto dev = MakeDevice();
  EXPECT_EQ(dev->Width(), 32);
  EXPECT_EQ(dev->Height(), 24);
  EXPECT_TRUE(dev->Caps().dynamic_textures);
  EXPECT_EQ(dev->Caps().max_texture_side, 4096);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Px(*dev, x, y), 0xFF000000u);
  // Preset to Ok, so the InvalidCall below proves that a refused Create writes the status as well
  // as returning null.
  GpuStatus st = GpuStatus::Ok;
  EXPECT_FALSE(GpuDevice::Create(0, 10, GpuPresenter::Software, &st));
  EXPECT_EQ(st, GpuStatus::InvalidCall);
}

// Scenes do not nest, EndScene needs an open scene, and Present is allowed only between scenes. A
// refused Present leaves the count alone, so just the two good ones are counted.
TEST(GpuDevice, SceneBracketsAndPresentCount) {
  auto dev = MakeDevice();
  EXPECT_EQ(dev->EndScene(), GpuStatus::InvalidCall);
  ASSERT_EQ(dev->BeginScene(), GpuStatus::Ok);
  EXPECT_EQ(dev->BeginScene(), GpuStatus::InvalidCall);
  EXPECT_EQ(dev->Present(), GpuStatus::InvalidCall);  // inside a scene
  EXPECT_EQ(dev->PresentCount(), 0u);
  ASSERT_EQ(dev->EndScene(), GpuStatus::Ok);
  EXPECT_EQ(dev->Present(), GpuStatus::Ok);
  EXPECT_EQ(dev->Present(), GpuStatus::Ok);
  EXPECT_EQ(dev->PresentCount(), 2u);
  EXPECT_EQ(dev->CaptureCount(), 2u);  // no window: every present is captured
}

// The hash list is a sliding window while CaptureCount goes on counting. One red frame followed by
// exactly as many black ones as the window holds pushes out the red frame and nothing else.
TEST(GpuDevice, CaptureKeepsTheLatestHashesAndCountsEveryFrame) {
  auto dev = MakeDevice();
  dev->Clear(0xFFFF0000u, nullptr);
  ASSERT_EQ(dev->Present(), GpuStatus::Ok);
  const uint64_t first = dev->LastCapturedHash();
  dev->Clear(0xFF000000u, nullptr);
  for (size_t i = 0; i < GpuDevice::kCapturedHashesKept; ++i) ASSERT_EQ(dev->Present(), GpuStatus::Ok);
  EXPECT_EQ(dev->CaptureCount(), GpuDevice::kCapturedHashesKept + 1);
  const auto& kept = dev->CapturedHashes();
  ASSERT_EQ(kept.size(), GpuDevice::kCapturedHashesKept);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), first), 0) << "the oldest frame went";
  EXPECT_EQ(kept.back(), dev->LastCapturedHash());
}

TEST(GpuDevice, BackBufferPersistsAcrossFrames) {
  auto dev = MakeDevice();
  auto tex = dev->CreateTexture(4, 4);
  GpuLockedRect lr;
  tex->Lock(nullptr, &lr);
  // A 4 x 4 request gives an 8 x 8 texture, so eight rows of pitch bytes are filled to make every
  // texel opaque white. Drawn at (2, 2), it covers the pixel (3, 3) read below.
  std::memset(lr.bits, 0xFF, static_cast<size_t>(lr.pitch) * 8);
  tex->Unlock();
  dev->BeginScene();
  dev->DrawSprite(*tex, nullptr, 2, 2);
  dev->EndScene();
  dev->Present();
  dev->BeginScene();
  dev->EndScene();
  dev->Present();
  EXPECT_EQ(Px(*dev, 3, 3), 0xFFFFFFFFu);  // the second, empty frame drew nothing and cleared nothing
  EXPECT_EQ(dev->CapturedHashes()[0], dev->CapturedHashes()[1]);
}

TEST(GpuDevice, ReadBackCopiesRectangles) {
  auto dev = MakeDevice();
  // Right and bottom are exclusive, so this is 3 pixels wide and 2 high.
  GpuRect r{4, 5, 7, 7};
  dev->Clear(0xFF112233u, &r);
  // The destination pitch is 16 bytes, or 4 pixels: row 0 lands in out[0..2], row 1 in out[4..6],
  // and out[3] and out[7] keep the marker value unless the copy writes outside the rectangle's
  // rows.
  std::vector<uint32_t> out(3 * 2 + 2, 0xDEADBEEFu);
  ASSERT_EQ(dev->ReadBack(&r, reinterpret_cast<uint8_t*>(out.data()), 4 * 4), GpuStatus::Ok);
  EXPECT_EQ(out[0], 0xFF112233u);
  EXPECT_EQ(out[2], 0xFF112233u);
  EXPECT_EQ(out[3], 0xDEADBEEFu);  // pitch gap untouched
  EXPECT_EQ(out[4], 0xFF112233u);
  EXPECT_EQ(out[6], 0xFF112233u);
  std::vector<uint8_t> all(32 * 24 * 4);
  ASSERT_EQ(dev->ReadBack(nullptr, all.data(), 32 * 4), GpuStatus::Ok);
  EXPECT_EQ(0, std::memcmp(all.data(), dev->BackBufferBits(), all.size()));

  // In turn: left edge below 0, right edge past 32, bottom edge past 24, and an empty rectangle
  // whose left equals its right. None is clipped to fit; each is refused.
  const GpuRect bad[] = {{-1, 0, 2, 2}, {0, 0, 33, 2}, {0, 0, 2, 25}, {3, 3, 3, 4}};
  for (const GpuRect& b : bad) EXPECT_EQ(dev->ReadBack(&b, all.data(), 32 * 4), GpuStatus::InvalidCall);
  // Three pixels need 12 bytes a row.
  EXPECT_EQ(dev->ReadBack(&r, all.data(), 8), GpuStatus::InvalidCall);  // pitch below a row
}

TEST(GpuDevice, LostUntilResetWhichCanBeRefused) {
  auto dev = MakeDevice();
  auto tex = dev->CreateTexture(4, 4);
  GpuLockedRect lr;
  tex->Lock(nullptr, &lr);
  std::memset(lr.bits, 0xFF, static_cast<size_t>(lr.pitch) * 8);  // all 8 x 8 texels white
  tex->Unlock();
  // Opaque blue marks the buffer, so a clear, sprite or quad that got through during the loss
  // would show at (0, 0).
  dev->Clear(0xFF0000FFu);
  dev->SimulateLoss();
  EXPECT_EQ(dev->CheckDevice(), GpuStatus::Lost);
  EXPECT_EQ(dev->BeginScene(), GpuStatus::Lost);
  EXPECT_EQ(dev->DrawSprite(*tex, nullptr, 0, 0), GpuStatus::Lost);
  GpuVertex v[4] = {};
  EXPECT_EQ(dev->DrawQuad(nullptr, v), GpuStatus::Lost);
  EXPECT_EQ(dev->Clear(0), GpuStatus::Lost);
  EXPECT_EQ(dev->Present(), GpuStatus::Lost);
  EXPECT_EQ(dev->PresentCount(), 0u);
  EXPECT_EQ(Px(*dev, 0, 0), 0xFF0000FFu);

  // The refusal is used up by the next Reset, which leaves the device lost; the Reset after it
  // succeeds and may also switch the presenter.
  dev->RefuseNextResets(1);
  EXPECT_EQ(dev->Reset(32, 24, GpuPresenter::Software), GpuStatus::Lost);
  EXPECT_EQ(dev->CheckDevice(), GpuStatus::Lost);
  ASSERT_EQ(dev->Reset(32, 24, GpuPresenter::Accelerated), GpuStatus::Ok);
  EXPECT_EQ(dev->CheckDevice(), GpuStatus::Ok);
  EXPECT_EQ(dev->Presenter(), GpuPresenter::Accelerated);
  EXPECT_EQ(Px(*dev, 0, 0), 0xFF0000FFu);  // same size: contents kept
  // Textures survive the loss.
  EXPECT_EQ(dev->DrawSprite(*tex, nullptr, 0, 0), GpuStatus::Ok);
  EXPECT_EQ(Px(*dev, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(dev->Present(), GpuStatus::Ok);

  // A Reset to another size gives an opaque black buffer, unlike the same-size one above, which
  // kept its pixels.
  ASSERT_EQ(dev->Reset(40, 30, GpuPresenter::Software), GpuStatus::Ok);
  EXPECT_EQ(dev->Width(), 40);
  EXPECT_EQ(Px(*dev, 39, 29), 0xFF000000u);
  // The 8 x 8 sprite would reach (43, 33). Under the old 32 x 24 bounds it would miss the buffer
  // entirely, so the white corner pixel shows that clipping follows the new size.
  EXPECT_EQ(dev->DrawSprite(*tex, nullptr, 36, 26), GpuStatus::Ok);  // the new size clips
  EXPECT_EQ(Px(*dev, 39, 29), 0xFFFFFFFFu);
}

// A renderer reset or a display change loses the device presenting to the window (the one made
// last) and tells the window procedure: an activation while the window is active, else a paint.
TEST(GpuDevice, AWindowLossLosesTheNewestDeviceAndTellsTheWindow) {
  headless::Reset();
  ASSERT_TRUE(CreateMainWindow("t", 32, 24, 0, 0));
  headless::Activate(0, kWaActive, false);
  Message m;
  // Takes the activation off the queue, so that the next message can only come from the loss.
  ASSERT_TRUE(GetMessage(&m));
  ASSERT_EQ(m.id, msg::kActivate);
  // Creation order matters here: the second device becomes the presenting one, and the first must
  // stay Ok through every loss below.
  auto older = MakeDevice();
  auto dev = MakeDevice();

  headless::LoseDevice(100);
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kActivate);
  EXPECT_EQ(m.wparam, kWaActive);
  EXPECT_EQ(m.time, 100u);
  EXPECT_EQ(dev->CheckDevice(), GpuStatus::Lost);
  EXPECT_EQ(older->CheckDevice(), GpuStatus::Ok);
  EXPECT_FALSE(PeekMessage(&m, 0, 0, false)) << "one loss, one message";
  ASSERT_EQ(dev->Reset(32, 24, GpuPresenter::Software), GpuStatus::Ok);

  headless::Activate(200, kWaInactive, false);
  ASSERT_TRUE(GetMessage(&m));
  headless::LoseDevice(300);
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kPaint) << "inactive: the next activation resets it";
  // Validated as a window procedure would after painting, so the paint is not still pending when
  // the key press is awaited below.
  ValidateWindow(kMainWindow);
  EXPECT_EQ(dev->CheckDevice(), GpuStatus::Lost);

  dev.reset();  // no device presents now: a loss touches nothing
  headless::LoseDevice(400);
  // Gives GetMessage something to return when the loss has posted nothing.
  headless::KeyPress(500, kVkSpace);
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.id, msg::kKeyDown);
  // Destroying the newest device does not hand its role back to the older one, which is therefore
  // still not lost.
  EXPECT_EQ(older->CheckDevice(), GpuStatus::Ok);
  DestroyMainWindow();
  headless::Reset();
}

// The failure count applies to either presenter and drops by one with each attempt. Two are
// requested and two are used, so the third creation succeeds and no failure is left over for later
// tests.
TEST(GpuDevice, CreationFailureHook) {
  GpuFailNextDeviceCreations(2);
  GpuStatus st = GpuStatus::Ok;
  EXPECT_FALSE(GpuDevice::Create(8, 8, GpuPresenter::Accelerated, &st));
  EXPECT_EQ(st, GpuStatus::Lost);
  EXPECT_FALSE(GpuDevice::Create(8, 8, GpuPresenter::Software, &st));
  EXPECT_TRUE(GpuDevice::Create(8, 8, GpuPresenter::Software, &st));
  EXPECT_EQ(st, GpuStatus::Ok);
}

TEST(GpuCapture, HashChangesOnlyWhenPixelsChange) {
  auto dev = MakeDevice();
  auto clear_tex = dev->CreateTexture(8, 8);  // all transparent
  dev->Present();
  // Drawing works outside a scene too. The fully transparent texels leave the pixels as they were,
  // so the hash must depend on content and not on whether anything was drawn.
  dev->DrawSprite(*clear_tex, nullptr, 0, 0);  // draws but changes no pixel
  dev->Present();
  // The bottom-right pixel, the last one hashed in row order.
  GpuRect one{31, 23, 32, 24};
  dev->Clear(0xFF000001u, &one);  // one channel of one pixel
  dev->Present();
  dev->Clear(0xFF000000u, &one);  // back as it was
  dev->Present();
  const auto& h = dev->CapturedHashes();
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h[0], h[1]);
  EXPECT_NE(h[1], h[2]);
  EXPECT_EQ(h[3], h[0]);
  EXPECT_EQ(dev->LastCapturedHash(), h[3]);
  // The buffer is black again, so hashing it directly must give the first frame's value: a capture
  // uses this same function over the tightly packed rows.
  EXPECT_EQ(h[0], GpuHashPixels(dev->BackBufferBits(), 32, 24, 32 * 4));
  // Same pixels, another size: another hash.
  std::vector<uint8_t> black(32 * 24 * 4, 0);
  // Both calls read the same 3072 zero bytes, as 24 rows of 128 and as 32 rows of 96. Only the
  // dimensions can make the hashes differ.
  EXPECT_NE(GpuHashPixels(black.data(), 32, 24, 128), GpuHashPixels(black.data(), 24, 32, 96));
}

// Every single-bit change of a pixel changes the hash, whichever lane or row tail holds it;
// the bytes between rows do not count.
TEST(GpuCapture, HashSeesEveryBitOfThePixelsAndNoPadding) {
  constexpr int kW = 33, kH = 7, kPitch = 140;  // 132 bytes a row: two blocks and a tail
  std::vector<uint8_t> frame(kPitch * kH);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 37 + 11);
  const uint64_t base = GpuHashPixels(frame.data(), kW, kH, kPitch);
  for (int y = 0; y < kH; ++y) {
    for (int b = 0; b < kPitch; ++b) {
      for (int bit = 0; bit < 8; ++bit) {
        frame[y * kPitch + b] ^= static_cast<uint8_t>(1 << bit);
        // Bytes 0 to 131 belong to the 33 pixels and must change the hash; bytes 132 to 139 are
        // padding and must not.
        const bool pixel = b < kW * 4;
        ASSERT_EQ(GpuHashPixels(frame.data(), kW, kH, kPitch) != base, pixel)
            << "row " << y << " byte " << b << " bit " << bit;
        // Flipping the same bit again restores the frame, so each comparison with the base hash
        // differs by a single bit.
        frame[y * kPitch + b] ^= static_cast<uint8_t>(1 << bit);
      }
    }
  }
}

TEST(GpuCapture, LastFrameIsTheOnePresented) {
  auto dev = MakeDevice();
  // Before the first Present there is no captured frame, and writing the PNG reports failure.
  EXPECT_TRUE(dev->LastCapturedFrame().empty());
  EXPECT_FALSE(dev->WriteLastCapturedPng(::testing::TempDir() + "none.png"));
  dev->Clear(0xFF445566u);
  dev->Present();
  dev->Clear(0xFF000000u);  // after the present: not in the capture
  ASSERT_EQ(dev->LastCapturedFrame().size(), 32u * 24 * 4);
  EXPECT_EQ(dev->LastCapturedWidth(), 32);
  uint32_t p;
  // Pixel 100 is column 4 of row 3 in a 32-wide frame. The copy avoids reading a byte buffer
  // through a wider pointer.
  std::memcpy(&p, dev->LastCapturedFrame().data() + 100 * 4, 4);
  EXPECT_EQ(p, 0xFF445566u);
}

// PNG fields and the Adler-32 checksum are big-endian. Each shifted byte is widened first, so a
// high top byte is not shifted into the sign bit of an int.
uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// The file is a PNG whose chunks are well formed and whose stored zlib stream holds the rows
// as R, G, B after a filter byte 0.
TEST(GpuCapture, PngFileHoldsTheFrame) {
  // A row is 1 filter byte plus 300 * 3 colour bytes. Eighty rows make 72080 bytes, more than the
  // 65535 a stored block can hold.
  auto dev = MakeDevice(300, 80);  // 901-byte rows: the stream needs several stored blocks
  for (int y = 0; y < 80; ++y) {
    GpuRect row{0, y, 300, y + 1};
    // Red rises and blue falls with the row number, so swapped channels or rows in the wrong order
    // show up in the final loop.
    dev->Clear(0xFF000000u | static_cast<uint32_t>(y) << 16 | 0x0000AA00u | static_cast<uint32_t>(255 - y), &row);
  }
  dev->Present();
  const std::string path = ::testing::TempDir() + "gpu_capture_test.png";
  ASSERT_TRUE(dev->WriteLastCapturedPng(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Removed before the first check on its contents, so a failed ASSERT leaves no file behind.
  std::remove(path.c_str());
  // The signature, the IHDR chunk (4 length, 4 type, 13 data, 4 CRC) and an empty IEND chunk are
  // the least there can be. This guards the fixed offsets read below.
  ASSERT_GT(f.size(), 8u + 25 + 12);
  const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_EQ(0, std::memcmp(f.data(), sig, 8));
  EXPECT_EQ(Be32(&f[8]), 13u);
  EXPECT_EQ(0, std::memcmp(&f[12], "IHDR", 4));
  EXPECT_EQ(Be32(&f[16]), 300u);
  EXPECT_EQ(Be32(&f[20]), 80u);
  EXPECT_EQ(f[24], 8);  // bit depth
  EXPECT_EQ(f[25], 2);  // RGB
  // The IEND chunk and its well-known CRC end the file.
  ASSERT_EQ(0, std::memcmp(&f[f.size() - 8], "IEND", 4));
  EXPECT_EQ(Be32(&f[f.size() - 4]), 0xAE426082u);

  // IDAT must directly follow IHDR, and this one chunk must hold the whole zlib stream.
  size_t pos = 8 + 25;
  ASSERT_EQ(0, std::memcmp(&f[pos + 4], "IDAT", 4));
  const uint32_t len = Be32(&f[pos]);
  const uint8_t* z = &f[pos + 8];
  ASSERT_EQ(z[0], 0x78);
  std::vector<uint8_t> raw;
  // Skips the two-byte zlib header.
  size_t i = 2;
  // Each stored block is a header byte, a 16-bit length, its complement, both little-endian, and
  // then the raw bytes. Bit 0 of the header marks the last block and bits 1 and 2 give the type,
  // zero for stored.
  for (bool last = false; !last;) {
    ASSERT_LT(i + 5, len);
    last = z[i] & 1;
    ASSERT_EQ(z[i] & 6, 0);  // stored
    uint16_t n = static_cast<uint16_t>(z[i + 1] | z[i + 2] << 8);
    uint16_t nn = static_cast<uint16_t>(z[i + 3] | z[i + 4] << 8);
    // The cast is needed because ~ promotes to int and would set the upper bits.
    ASSERT_EQ(static_cast<uint16_t>(~n), nn);
    raw.insert(raw.end(), z + i + 5, z + i + 5 + n);
    i += 5 + n;
  }
  ASSERT_EQ(i + 4, len);  // then the Adler-32 checksum
  // Adler-32 recomputed over the unpacked bytes: a is 1 plus their sum, b the sum of the
  // successive a values, both modulo 65521, with b in the high half.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(Be32(z + i), b << 16 | a);
  ASSERT_EQ(raw.size(), 80u * 901);
  for (int y = 0; y < 80; ++y) {
    const uint8_t* r = &raw[y * 901];
    ASSERT_EQ(r[0], 0);
    EXPECT_EQ(r[1], y);        // R
    EXPECT_EQ(r[2], 0xAA);     // G
    EXPECT_EQ(r[3], 255 - y);  // B
    // The last byte of the row, the blue of pixel 299.
    EXPECT_EQ(r[900], 255 - y);
  }
}

// An 800 x 600 picture placed in areas of several sizes. Native keeps its size and centres it:
// (1024 - 800) / 2 = 112. Letterbox takes the smaller ratio: for 1920 x 1080 that is min(2.4, 1.8)
// = 1.8, giving 1440 x 1080 with (1920 - 1440) / 2 = 240 at the left. Stretch fills the area. An
// area of zero width falls back to the picture's own size at the origin.
TEST(GpuFitTest, PresentTransforms) {
  struct Case {
    int aw, ah;
    GpuFit fit;
    int x, y, w, h;
  } cases[] = {
      {800, 600, GpuFit::Native, 0, 0, 800, 600},
      {1024, 768, GpuFit::Native, 112, 84, 800, 600},
      {1024, 768, GpuFit::Letterbox, 0, 0, 1024, 768},
      {1920, 1080, GpuFit::Letterbox, 240, 0, 1440, 1080},
      {1280, 1024, GpuFit::Letterbox, 0, 32, 1280, 960},
      {1920, 1080, GpuFit::Stretch, 0, 0, 1920, 1080},
      {640, 480, GpuFit::Letterbox, 0, 0, 640, 480},
      {0, 480, GpuFit::Letterbox, 0, 0, 800, 600},
  };
  for (const Case& c : cases) {
    GpuPresentTransform t = GpuComputePresentTransform(800, 600, c.aw, c.ah, c.fit);
    EXPECT_EQ(t.offset_x, c.x) << c.aw << "x" << c.ah;
    EXPECT_EQ(t.offset_y, c.y) << c.aw << "x" << c.ah;
    EXPECT_EQ(t.width, c.w) << c.aw << "x" << c.ah;
    EXPECT_EQ(t.height, c.h) << c.aw << "x" << c.ah;
    // The scales are the placed size over the picture's size, so Stretch may give two different
    // values: 2.4 across and 1.8 down.
    EXPECT_FLOAT_EQ(t.scale_x, c.w / 800.0f);
    EXPECT_FLOAT_EQ(t.scale_y, c.h / 600.0f);
  }
}

}  // namespace
}  // namespace plat
