// One slot save (the record built from the live state, the journal made and flushed, the record
// written in place and flushed) beside its baseline, a new file of one record written, flushed
// and renamed in the same folder; one slot load (read, checked, applied; the scene rebuild is the
// flow's) beside a plain read of one record. In a folder of the system's temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamekit/save_writer.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_record.h"
#include "script/image.h"
#include "shell/init_game.h"
#include "shell/menu_strings.h"
#include "shell/utilities.h"

namespace {

namespace fs = std::filesystem;
constexpr char kHeader[] = "BENCHGAME SAVE01";

// The game folder of the benchmark: a scenario, the save items and an open slot file.
class SaveFolder {
 public:
  SaveFolder() {
    plat::InitPlatform(plat::Backend::Headless);
    std::string tmpl = (fs::temp_directory_path() / "bench_save.XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir_ = tmpl;
    old_ = plat::CurrentFolder();
    plat::SetCurrentFolder(dir_);
    std::vector<uint8_t> scenario(4096, 0);
    std::FILE* f = std::fopen("scenario.dat", "wb");
    std::fwrite(scenario.data(), 1, scenario.size(), f);
    std::fclose(f);
    g_InstallDir[0] = '\0';
    g_ScenarioName = "scenario.dat";
    ReadScenarioFile();
    g_SaveHeader = kHeader;
    g_SaveHeaderSize = static_cast<int32_t>(std::strlen(kHeader));
    g_SaveFileSize = static_cast<int32_t>(kSaveRecordSize);
    SetSaveDefaults();
  }
  ~SaveFolder() {
    CloseSaveFile();
    FreeScenarioBuffer();
    plat::SetCurrentFolder(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_, old_;
};

void BM_SaveToSlot(benchmark::State& state) {
  SaveFolder folder;
  if (OpenSaveFile(1, 0) != 0) state.SkipWithError("no slot file");
  for (auto _ : state) {
    if (!SaveToSlot(3)) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveToSlot)->Unit(benchmark::kMillisecond);

// The baseline: a new 156,231-byte file written, flushed and renamed in the same folder.
void BM_WriteSyncRenameRecord(benchmark::State& state) {
  SaveFolder folder;
  const std::vector<uint8_t> record = gamekit::LoadableSaveRecord(1);
  fs::create_directories("SAVE");
  for (auto _ : state) {
    const int fd = ::open("SAVE/record.new", O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0 || std::rename("SAVE/record.new", "SAVE/record") != 0)
      state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteSyncRenameRecord)->Unit(benchmark::kMillisecond);

void BM_LoadSlot(benchmark::State& state) {
  SaveFolder folder;
  if (OpenSaveFile(1, 0) != 0 || !SaveToSlot(3)) state.SkipWithError("not saved");
  CloseSaveFile();
  for (auto _ : state) {
    state.PauseTiming();  // the page scan of the screen that offers the slot
    if (OpenSaveFile(0, 0) != 0) state.SkipWithError("not opened");
    state.ResumeTiming();
    if (!LoadSlot(3)) state.SkipWithError("not loaded");
  }
}
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMillisecond);

// The baseline: one record read from the open slot file.
void BM_ReadRecord(benchmark::State& state) {
  SaveFolder folder;
  if (OpenSaveFile(1, 0) != 0 || !SaveToSlot(3)) state.SkipWithError("not saved");
  std::vector<uint8_t> record(kSaveRecordSize);
  for (auto _ : state) {
    size_t got = 0;
    g_SaveFile.ReadAt(g_SaveHeaderSize + 3 * kSaveRecordSize, record.data(), record.size(), &got);
    benchmark::DoNotOptimize(record.data());
  }
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond);

}  // namespace
