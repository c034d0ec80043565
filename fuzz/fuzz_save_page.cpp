// The save and load screens' pages over damaged or hostile slot and quick-save files: the screen of
// either layout made over a graphics engine (pictures that are not there load as empty ones), its
// slots drawn with their thumbnails, dates, titles and comments, then paged, moved over and built
// again.
//
// Mode (byte 0): bits 0-1 the slot file: 0 the base file patched, 2 empty, 3 cut after as many
// records as the slot byte says (1 as 0); bit 3 the grid layout; bit 4 load mode; bit 5 a
// quick-save file of (slot byte mod 11) records with the patches of its first records too. The
// answers byte is the actions, two bits each from the lowest: Page Down, Right, Down, the
// rebuild. Every patch goes into the slot file.
#include "fuzz_save_support.h"

#include "graphics/gfx_engine.h"
#include "graphics/text_layer.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/window.h"
#include "screens/save_load.h"

namespace {

constexpr char kTag[] = "fuzz_save_page";
constexpr int kBaseRecords[] = {0, 5, 12, 60};

void Engine() {
  static const bool made = [] {
    if (!plat::MainWindowExists()) plat::CreateMainWindow("fuzz", 800, 600, 0, 0);
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    CreateGfxEngine();
    ScreenLayerCreate();
    return true;
  }();
  (void)made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  fuzz::InScratch here(kTag);
  const fuzz_save::Input in = fuzz_save::Begin(kTag, data, size, kSaveSlotRecords, "SAVE/SaveData.QSV");
  Engine();

  std::vector<std::pair<size_t, std::vector<uint8_t>>> parts;
  parts.push_back({0, std::vector<uint8_t>(fuzz_save::kHeader, fuzz_save::kHeader + fuzz_save::kHeaderSize)});
  for (int r : kBaseRecords)
    parts.push_back({fuzz_save::kHeaderSize + r * kSaveRecordSize, gamekit::LoadableSaveRecord(static_cast<uint16_t>(r + 1))});
  for (const auto& p : in.patches) parts.push_back({fuzz_save::kHeaderSize + p.offset, p.bytes});
  size_t file_size = fuzz_save::kHeaderSize + kSaveSlotRecords * kSaveRecordSize;
  if ((in.mode & 3) == 2) file_size = 0;
  if ((in.mode & 3) == 3) file_size = fuzz_save::kHeaderSize + (in.slot % kSaveSlotRecords) * kSaveRecordSize;
  fuzz_save::WriteSparse("SAVE/SaveData.SAV", parts, file_size);
  if ((in.mode & 32) != 0) {
    const int records = in.slot % (kQuickSaveRecords + 1);
    std::vector<std::pair<size_t, std::vector<uint8_t>>> quick;
    quick.push_back(parts[0]);
    for (int i = 0; i < records; ++i)
      quick.push_back({fuzz_save::kHeaderSize + i * kSaveRecordSize, gamekit::LoadableSaveRecord(static_cast<uint16_t>(900 + i))});
    for (const auto& p : in.patches) {
      if (p.offset < records * kSaveRecordSize) quick.push_back({fuzz_save::kHeaderSize + p.offset, p.bytes});
    }
    fuzz_save::WriteSparse("SAVE/SaveData.QSV", quick, fuzz_save::kHeaderSize + records * kSaveRecordSize);
  }
  plat::ClearDirectoryCache();
  fuzz_save::QueueAnswers(0);
  g_SaveBank = static_cast<int8_t>(in.bank);
  g_SaveLoadLayout = (in.mode & 8) != 0 ? 1 : 0;
  g_SaveLoadLayout2 = static_cast<int8_t>(in.slot);
  g_SavePageBase = 0;
  g_SaveBank2 = 0;
  g_ScriptSwitch70 = g_ScriptSwitch100 = 1;
  const int save_mode = (in.mode & 16) != 0 ? 0 : 1;

  // The questions of opening a foreign file go to the system box, whose answers are queued.
  GfxEngine* engine = g_Gfx;
  g_Gfx = nullptr;
  const int page = OpenSaveFile(save_mode, -1);
  g_Gfx = engine;
  if (page < 0) {
    CloseSaveFile();
    return 0;
  }
  CreateSaveLoadPanel(g_SaveLoadLayout, save_mode);
  SaveLoadBase* screen = OpenSaveLoadScreen();
  if (screen == nullptr) __builtin_trap();
  for (int k = 0; k < 4; ++k) {
    switch ((in.answers >> (2 * k)) & 3) {
      case 0: screen->OnKey(plat::kVkNext); break;
      case 1: screen->OnKey(plat::kVkRight); break;
      case 2: screen->OnKey(plat::kVkDown); break;
      default: screen->Recreate(); break;
    }
    if (g_SaveSelSlot < 0 || g_SaveSelSlot >= screen->SlotsPerPage()) __builtin_trap();
    if (save_mode == 0 && g_SlotSummary[g_SaveSelSlot].month == 0) {
      // The load screen selects only used slots once its page holds one.
      for (int i = 0; i < screen->SlotsPerPage(); ++i) {
        if (g_SlotSummary[i].month != 0) __builtin_trap();
      }
    }
  }
  g_Gfx->RenderFrame();
  DeleteSaveLoadScreens();
  CloseSaveFile();
  return 0;
}
