// Pictures: the packed-data decoder on picture data beside zlib's inflate, and a masked 800 x 600
// picture from a pack into its texture beside libpng's decode of the same picture (LZSS) and
// beside a cold copy of its bytes (stored).
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_encoder.h"
#include "gamekit/pack_writer.h"
#include "gamekit/picture_writer.h"
#include "graphics/image_cache.h"
#include "graphics/picture_archive.h"
#include "graphics/sprite_base.h"
#include "graphics/texture_helpers.h"
#include "platform/files.h"
#include "platform/gpu.h"
#include "reference_codecs.h"
#include "runner.h"
#include "shell/pack_decoder.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kStoredPictures = 24;  // 24 x 1.9 MB: more than the last-level cache

// A character-like picture: a gradient, a transparent ground around a disc, a half-transparent bar.
gamekit::Image Art(int variant) {
  gamekit::Image image = gamekit::GradientImage(kW, kH, 0x203040 + variant, 0xC08060, true);
  gamekit::SetMask(image, 255);
  gamekit::FillDisc(image, 400, 300, 250, 0xE0C0A0, 0);
  gamekit::FillRect(image, 100, 100, 120, 400, 0x406080, 128);
  return image;
}

// The picture as the texture holds it: B, G, R, alpha = 255 - mask.
std::vector<uint8_t> Bgra(const gamekit::Image& image) {
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 4);
  for (size_t i = 0; i < static_cast<size_t>(kW) * kH; ++i) {
    std::memcpy(&out[i * 4], &image.bgr[i * 3], 3);
    out[i * 4 + 3] = static_cast<uint8_t>(255 - image.mask[i]);
  }
  return out;
}

struct Pictures {
  std::vector<uint8_t> bytes = gamekit::PictureBytes(Art(0));  // the decoded picture
  std::vector<uint8_t> lzss = gamekit::Pack(gamekit::PackMode::Lzss, bytes);
  std::vector<uint8_t> zlib = side::ZlibCompress(bytes);
  std::vector<uint8_t> png = side::PngEncodeBgra(Bgra(Art(0)).data(), kW, kH);
};

const Pictures& Data() {
  static Pictures p;
  return p;
}

// A picture pack of `count` pictures EV00, EV01 ... in a folder of its own, kept open.
struct Pack {
  std::string folder;
  std::unique_ptr<PicturePacks> packs = std::make_unique<PicturePacks>();
  std::unique_ptr<plat::GpuDevice> device =
      plat::GpuDevice::Create(kW, kH, plat::GpuPresenter::Software);
  std::vector<uint8_t> work = std::vector<uint8_t>(kPackBufSize);
  int count;
  int next = 0;

  Pack(gamekit::PackMode mode, int n) : count(n) {
    char tmpl[] = "/tmp/side_by_side_XXXXXX";
    folder = mkdtemp(tmpl);
    mkdir((folder + "/CG").c_str(), 0755);
    gamekit::CgPackWriter ev(mode);
    for (int i = 0; i < n; ++i) {
      char name[16], mask[16];  // room for any int, so the compiler sees no cut
      std::snprintf(name, sizeof name, "EV%02d", i);
      std::snprintf(mask, sizeof mask, "EV%02dM", i);
      ev.AddImage(name, mask, Art(i), 0, 0);
    }
    gamekit::WriteBytes(folder + "/CG/EV.CGF", ev.Build());
    packs->Open(true, (folder + "/").c_str(), "", "");
  }
  ~Pack() {
    packs->Close();
    std::system(("rm -rf '" + folder + "'").c_str());
  }

  // The next picture from the pack file (the record cache emptied first) into its texture.
  bool LoadNext() {
    char name[16];
    std::snprintf(name, sizeof name, "CG\\EV%02d", next);
    next = (next + 1) % count;
    IafCacheClear(*packs);
    uint32_t h0, h1, h2, h3;
    const uint32_t size = LoadIaf(*packs, name, work.data(), work.size(), h0, h1, h2, h3);
    SpriteBase picture;
    TexturePtr tex = CreateTexFromBmpAlpha(&picture, device.get(), work.data(), size);
    return tex != nullptr;
  }
};

Pack& LzssPack() {
  static Pack p(gamekit::PackMode::Lzss, 1);
  return p;
}
Pack& StoredPack() {
  static Pack p(gamekit::PackMode::Stored, kStoredPictures);
  return p;
}

void DecodeLzss(benchmark::State& state) {
  const Pictures& d = Data();
  std::vector<uint8_t> out(d.bytes.size());
  PackDecoder dec;
  const uint32_t word = static_cast<uint32_t>(d.bytes.size());
  for (auto _ : state) {
    dec.Set(d.lzss.data() + 4, d.lzss.size() - 4, out.data(), out.size(), word);
    benchmark::DoNotOptimize(dec.Decode());
    benchmark::ClobberMemory();
  }
  if (out != d.bytes) state.SkipWithError("LZSS output differs");
}

void Inflate(benchmark::State& state) {
  const Pictures& d = Data();
  std::vector<uint8_t> out(d.bytes.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(side::ZlibInflate(d.zlib, out));
    benchmark::ClobberMemory();
  }
  if (out != d.bytes) state.SkipWithError("inflate output differs");
}

void PngDecode(benchmark::State& state) {
  const Pictures& d = Data();
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 4);
  for (auto _ : state) {
    if (!side::PngDecodeBgra(d.png, out, kW, kH)) state.SkipWithError("PNG decode failed");
    benchmark::ClobberMemory();
  }
}

void PictureFrom(benchmark::State& state, Pack& pack) {
  for (auto _ : state) {
    if (!pack.LoadNext()) {
      state.SkipWithError("the picture did not load");
      break;
    }
  }
}

void ColdCopyOfPicture(benchmark::State& state) {
  const size_t n = Data().bytes.size();
  std::vector<uint8_t> dst(n);
  for (auto _ : state) {
    std::memcpy(dst.data(), side::ColdBlock(n), n);
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterPictureFigures() {
  side::Register("lzss_decode", DecodeLzss);
  side::Register("zlib_inflate", Inflate);
  side::Register("png_decode", PngDecode);
  side::Register("picture_lzss", [](benchmark::State& s) { PictureFrom(s, LzssPack()); });
  side::Register("picture_stored", [](benchmark::State& s) { PictureFrom(s, StoredPack()); });
  side::Register("cold_copy_picture", ColdCopyOfPicture);
  const double bytes = static_cast<double>(Data().bytes.size());
  side::AddFigure({"LZSS decode of an 800x600 masked picture", "lzss_decode", "zlib_inflate",
                   "zlib inflate of the same bytes", side::Shown::kThroughput, bytes,
                   "at least 1.5 GB/s"});
  side::AddFigure({"picture from a pack into its texture, LZSS", "picture_lzss", "png_decode",
                   "libpng decode of the same picture", side::Shown::kTime, 0, "ratio at most 0.5"});
  side::AddFigure({"picture from a pack into its texture, stored", "picture_stored",
                   "cold_copy_picture", "a cold copy of its bytes", side::Shown::kTime, 0,
                   "ratio at most 3"});
}
