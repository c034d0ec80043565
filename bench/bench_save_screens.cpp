// The save and load screens and the quick save and load, each beside its yardstick:
// - the load list opened on a full page (the slot file's page scan and summaries, the screen built
//   with ten thumbnails and their texts, one frame drawn) beside a copy of one 800 x 600 frame;
// - a quick save with ten records present (the record built, the file of ten rebuilt, flushed and
//   renamed) beside writing, flushing and renaming the same bytes;
// - a quick load of the newest record to the rebuilt scene, its background picture cached.
// Over the software device in a folder of the system's temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gamekit/save_load_art.h"
#include "gamekit/save_writer.h"
#include "gamekit/sheet_builder.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "graphics/text_layer.h"
#include "platform/files.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "save/save_record.h"
#include "screens/save_load.h"
#include "script/image.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/init_game.h"
#include "shell/input_state.h"
#include "shell/menu_strings.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"

namespace {

namespace fs = std::filesystem;
constexpr char kHeader[] = "BENCHGAME SAVE01";
constexpr size_t kHeaderSize = sizeof kHeader - 1;

// A record with its date, a chapter title, a comment and the background "BGQ1".
std::vector<uint8_t> BenchRecord(uint16_t tag) {
  std::vector<uint8_t> r = gamekit::LoadableSaveRecord(tag);
  const auto put = [&](const char* field, const std::string& text, size_t at) {
    std::memcpy(r.data() + gamekit::SaveField(field).offset + at, text.c_str(), text.size() + 1);
  };
  put("title", "Chapter 3", 0);
  put("label", "memo", 0);
  put("scene_layers", "BGQ1", 3 * 380 + 4);
  return r;
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  plat::ClearDirectoryCache();
}

// The game folder: the screens' pictures and a background, a scenario, the save items, a slot
// file whose first page is full and a quick-save file of ten records; the engine over it.
class ScreensFolder {
 public:
  ScreensFolder() {
    std::string tmpl = (fs::temp_directory_path() / "bench_screens.XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir_ = tmpl;
    old_ = plat::CurrentFolder();
    plat::SetCurrentFolder(dir_);
    fs::create_directories(dir_ + "/CG");
    fs::create_directories(dir_ + "/SAVE");
    gamekit::WriteSaveLoadPictures(dir_);
    gamekit::SheetBuilder(800, 600, 0x304050, false).WritePicture(dir_, "BGQ1");
    WriteAll("scenario.dat", std::vector<uint8_t>(4096, 0));
    std::snprintf(g_InstallDir, sizeof(g_InstallDir), "%s/", dir_.c_str());
    g_ScenarioName = "scenario.dat";
    ReadScenarioFile();
    g_SaveHeader = kHeader;
    g_SaveHeaderSize = static_cast<int32_t>(kHeaderSize);
    g_SaveFileSize = static_cast<int32_t>(kSaveRecordSize);
    SetSaveDefaults();
    std::vector<std::vector<uint8_t>> slots(10), quick;
    for (int i = 0; i < 10; ++i) slots[i] = BenchRecord(static_cast<uint16_t>(i + 1));
    for (int i = 0; i < 10; ++i) quick.push_back(BenchRecord(static_cast<uint16_t>(100 + i)));
    WriteAll("SAVE/SaveData.SAV", gamekit::SlotSaveFile(kHeader, slots));
    WriteAll("SAVE/SaveData.QSV", gamekit::QuickSaveFile(kHeader, quick));
    g_InstCg = 1;
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    g_FullScreen = 0;
    g_OptEffect = 0;
    g_EffectSpeed = 0;
    g_FontSmooth = 1;
    g_SaveLoadLayout = 0;
    g_SaveBank = 0;
    g_ScriptSwitch70 = g_ScriptSwitch100 = 1;
    engine = std::make_unique<GfxEngine>(plat::kMainWindow, 800, 600);
    g_Gfx = engine.get();
    engine->ResetScene(nullptr);
    g_Device->SetFrameCapture(false);
    ScreenLayerCreate();
  }
  ~ScreensFolder() {
    DeleteSaveLoadScreens();
    CloseSaveFile();
    ScreenLayerDelete();
    g_Gfx = nullptr;
    engine.reset();
    FreeScenarioBuffer();
    plat::SetCurrentFolder(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::unique_ptr<GfxEngine> engine;

 private:
  std::string dir_, old_;
};

void BM_LoadListOpenedOnAFullPage(benchmark::State& state) {
  ScreensFolder folder;
  for (auto _ : state) {
    g_SaveMode = 0;
    g_SavePageBase = 0;
    if (OpenSaveFile(0, 0) != 0) state.SkipWithError("not opened");
    CreateSaveLoadPanel(0, 0);
    g_Gfx->RenderFrame();
    state.PauseTiming();
    DeleteSaveLoadScreens();
    CloseSaveFile();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadListOpenedOnAFullPage)->Unit(benchmark::kMillisecond);

// The yardstick: one 800 x 600 frame of 32-bit pixels copied.
void BM_CopyOneFrame(benchmark::State& state) {
  std::vector<uint8_t> from(800 * 600 * 4, 7), to(800 * 600 * 4);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyOneFrame)->Unit(benchmark::kMillisecond);

void BM_QuickSaveWithTenRecords(benchmark::State& state) {
  ScreensFolder folder;
  for (auto _ : state) {
    g_GameMode = GameMode::kReading;
    g_Busy = 0;
    g_WaitReason = WaitReason::kNone;
    QuickSave();
  }
  if (!IsQuickSaveHeaderValid()) state.SkipWithError("not saved");
}
BENCHMARK(BM_QuickSaveWithTenRecords)->Unit(benchmark::kMillisecond);

// The yardstick: the bytes of a quick-save file of ten records written, flushed and renamed.
void BM_WriteSyncRenameTenRecords(benchmark::State& state) {
  ScreensFolder folder;
  std::vector<std::vector<uint8_t>> records(10, BenchRecord(1));
  const std::vector<uint8_t> bytes = gamekit::QuickSaveFile(kHeader, records);
  for (auto _ : state) {
    const int fd = ::open("SAVE/SaveData.TMP", O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0 || std::rename("SAVE/SaveData.TMP", "SAVE/SaveData.QSV") != 0)
      state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteSyncRenameTenRecords)->Unit(benchmark::kMillisecond);

void BM_QuickLoadToTheRebuiltScene(benchmark::State& state) {
  ScreensFolder folder;
  InstallSaveFlow();
  if (!QuickLoadSlot(9)) state.SkipWithError("not loaded");  // the background cached
  for (auto _ : state) {
    g_GameMode = GameMode::kReading;
    if (!QuickLoadSlot(9)) state.SkipWithError("not loaded");
  }
  g_LoadTearDown = nullptr;
}
BENCHMARK(BM_QuickLoadToTheRebuiltScene)->Unit(benchmark::kMillisecond);

}  // namespace
