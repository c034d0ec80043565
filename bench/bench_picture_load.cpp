// Loading an 800 x 600 masked picture from a picture pack: unpacking colour and mask into the
// work buffer and making its texture, per picture. Cold: the record is read from the pack file;
// cached: the packed record comes from the image cache.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "gamekit/picture_writer.h"
#include "graphics/image_cache.h"
#include "graphics/picture_archive.h"
#include "graphics/sprite_base.h"
#include "graphics/texture_helpers.h"
#include "platform/files.h"
#include "platform/gpu.h"

namespace {

// Writes a pack holding one picture, opens it and times the way from packed record to texture.
// LoadPicture builds a PackFixture for a pack mode, loads once untimed, then repeats the load,
// emptying the image cache before each one in the cold runs. The pack must be on disk before Open,
// and the current folder is noted before it is changed so that the destructor can return to it.
struct PackFixture {
  std::string folder;
  std::string home;
  std::unique_ptr<PicturePacks> packs = std::make_unique<PicturePacks>();
  // Written with parentheses on purpose: in braces the size would be taken as a list of one
  // element.
  std::vector<uint8_t> work = std::vector<uint8_t>(kPackBufSize);
  std::unique_ptr<plat::GpuDevice> device =
      plat::GpuDevice::Create(800, 600, plat::GpuPresenter::Software);

  explicit PackFixture(gamekit::PackMode mode) {
    char tmpl[] = "/tmp/bench_picload_XXXXXX";
    folder = mkdtemp(tmpl);
    mkdir((folder + "/CG").c_str(), 0755);
    gamekit::Image image = gamekit::GradientImage(800, 600, 0x203040, 0xC08060, true);
    gamekit::SetMask(image, 255);
    gamekit::FillDisc(image, 400, 300, 250, 0xE0C0A0, 0);
    gamekit::FillRect(image, 100, 100, 120, 400, 0x406080, 128);
    gamekit::CgPackWriter ev(mode);
    // LoadAndMakeTexture asks for this entry as CG\EV01, so the two names must change together.
    ev.AddImage("EV01", "EV01M", image, 0, 0);
    gamekit::WriteBytes(folder + "/CG/EV.CGF", ev.Build());
    home = plat::CurrentFolder();
    plat::SetCurrentFolder(folder);
    packs->Open(true, (folder + "/").c_str(), "", "");
  }
  ~PackFixture() {
    // The packs are closed and the folder left before it is deleted.
    packs->Close();
    plat::SetCurrentFolder(home);
    std::system(("rm -rf '" + folder + "'").c_str());
  }

  // Unpacks into the fixture's work buffer and passes the size from LoadIaf on to the texture
  // step. The texture is dropped on return, so each call makes a new one.
  bool LoadAndMakeTexture() {
    uint32_t h0, h1, h2, h3;
    const uint32_t size = LoadIaf(*packs, "CG\\EV01", work.data(), work.size(), h0, h1, h2, h3);
    SpriteBase picture;
    TexturePtr tex = CreateTexFromBmpAlpha(&picture, device.get(), work.data(), size);
    return tex != nullptr;
  }
};

void LoadPicture(benchmark::State& state, gamekit::PackMode mode, bool cached) {
  PackFixture f(mode);
  // Besides checking the fixture, this load fills the image cache, so the cached run finds the
  // record there from its first timed pass.
  if (!f.LoadAndMakeTexture()) {
    state.SkipWithError("the picture did not load");
    return;
  }
  for (auto _ : state) {
    // The clearing is inside the timed loop and counts towards the cold figure. It empties the
    // program's own cache only; the system may still hold the file in memory.
    if (!cached) IafCacheClear(*f.packs);
    benchmark::DoNotOptimize(f.LoadAndMakeTexture());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PackPictureLzssCold(benchmark::State& s) { LoadPicture(s, gamekit::PackMode::Lzss, false); }
void BM_PackPictureLzssCached(benchmark::State& s) { LoadPicture(s, gamekit::PackMode::Lzss, true); }
// Same picture and same steps as the cold LZSS run, so the difference between them comes from the
// packing mode.
void BM_PackPictureStoredCold(benchmark::State& s) {
  LoadPicture(s, gamekit::PackMode::Stored, false);
}

BENCHMARK(BM_PackPictureLzssCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackPictureLzssCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackPictureStoredCold)->Unit(benchmark::kMillisecond);

}  // namespace
