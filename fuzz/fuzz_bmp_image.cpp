// Fuzz target of the picture readers: random bytes as a BMP file image in memory (with the mask
// that may follow it) and as a DDS image, made into textures and blitted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/bmp_image.h"
#include "graphics/dds_image.h"
#include "graphics/texture_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<plat::GpuDevice> device =
      plat::GpuDevice::Create(64, 64, plat::GpuPresenter::Software);
  // Copy into a buffer of exactly the input's size so every overread is caught.
  std::vector<uint8_t> buf(data, data + size);
  BmpView colour, mask;
  if (ParseBmp(buf.data(), buf.size(), &colour)) ParseBmpMask(buf.data(), buf.size(), colour, &mask);
  SpriteBase pic;
  if (colour.width <= 1024 && colour.height <= 1024) {
    TexturePtr tex = CreateTexFromBmpAlpha(&pic, device.get(), buf.data(), buf.size());
    TexturePtr small = device->CreateTexture(16, 16);
    const DrawRect rects[] = {{-4, -4, 40, 40, 0, 0}, {3, 5, 9, 9, 2, 1}};
    BlitBmpRects(small.get(), buf.data(), buf.size(), rects, 2, true);
    UpdateTextureFromBmp(&small, &pic, nullptr, buf.data(), buf.size(), true);
  }
  DdsView dds;
  if (ParseDds(buf.data(), buf.size(), &dds) && dds.width <= 1024 && dds.height <= 1024) {
    TexturePtr tex = CreateTexFromDds(&pic, device.get(), buf.data(), buf.size());
  }
  return 0;
}
