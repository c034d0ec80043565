// Set-up of the save and load screen tests: the screen tests' engine and game folder with the
// screens' pictures, the screen layer, a scenario to load against, the save items of the system
// strings file, slot and quick-save files written by gamekit, and the flow and the screens
// installed as start-up installs them. Clicks and keys go through the window procedure.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gamekit/save_load_art.h"
#include "gamekit/save_writer.h"
#include "graphics/text_layer.h"
#include "platform/files.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "screens/save_load.h"
#include "screens/save_load_layout.h"
#include "screens_fixture.h"
#include "script/script_state.h"
#include "shell/init_game.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "support/run_messages.h"

namespace saveloadtest {

namespace hl = plat::headless;
using Bytes = std::vector<uint8_t>;
using namespace save_load_layout;

constexpr char kHeader[] = "TESTGAME SAVE 01";
constexpr size_t H = sizeof kHeader - 1;

// A loadable record whose variable 1 is tag, with its date, title and label, and a thumbnail
// whose stored pixel (x, row) is blue x, green row, red tag (rows bottom-up).
inline Bytes Record(uint16_t tag, const std::string& title = "title", const std::string& label = "",
                    uint16_t month = 5) {
  Bytes thumb(120 * 144 * 4);
  for (int row = 0; row < 144; ++row) {
    for (int x = 0; x < 120; ++x) {
      uint8_t* p = &thumb[(row * 120 + x) * 4];
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(row), p[2] = static_cast<uint8_t>(tag), p[3] = 255;
    }
  }
  Bytes r = gamekit::LoadableSaveRecord(tag);
  std::memcpy(r.data(), thumb.data(), thumb.size());
  const auto put = [&](const char* field, const std::string& text) {
    const gamekit::SaveRecordField& f = gamekit::SaveField(field);
    std::memset(r.data() + f.offset, 0, f.size);
    std::memcpy(r.data() + f.offset, text.data(), std::min(text.size(), f.size));
  };
  put("title", title);
  put("label", label);
  const size_t date = gamekit::SaveField("date").offset;
  r[date + 2] = static_cast<uint8_t>(month), r[date + 3] = 0;
  return r;
}

inline Bytes FileBytes(const std::string& path, size_t at = 0, size_t n = SIZE_MAX) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const size_t size = static_cast<size_t>(in.tellg());
  if (at >= size) return {};
  Bytes b(std::min(n, size - at));
  in.seekg(static_cast<std::streamoff>(at));
  in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return b;
}

// The answer the next message box gets: the index of its button clicked.
inline int& Answer() {
  static int answer = 0;
  return answer;
}
inline int& BoxesShown() {
  static int shown = 0;
  return shown;
}
inline void ClickTheAnswer() {
  if (g_MsgDlg == nullptr) return;
  ++BoxesShown();
  const ControlRect& r = g_MsgDlg->ButtonRect(Answer());
  hl::Click(plat::NowMs64() + 50, r.x + r.w / 2, r.y + r.h / 2);
}

class SaveLoadScreenTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(gamekit::WriteSaveLoadPictures(folder_));
    ScreenLayerCreate();
    g_ScenarioName = "scenario.dat";
    Bytes scenario(4096);
    for (size_t i = 0; i < scenario.size(); ++i) scenario[i] = static_cast<uint8_t>(i * 7);
    WriteFile("scenario.dat", scenario);
    ASSERT_TRUE(ReadScenarioFile());
    g_SaveHeader = kHeader;
    g_SaveHeaderSize = static_cast<int32_t>(H);
    g_SaveFileSize = static_cast<int32_t>(kSaveRecordSize);
    g_SaveBank = 0;
    g_SaveBank2 = 0;
    g_SaveLoadLayout = 0;
    g_SaveLoadLayout2 = 0;
    g_SavePageBase = 0;
    g_SaveSelSlot = g_SaveSelSlotKept = 0;
    g_ScriptSwitch100 = 1;
    g_ScriptSwitch70 = 1;
    g_InputBlocked = 0;
    g_MenuItemMask = 0;
    g_ResumeOp = 0;
    g_ResumeOffset = 0;
    g_IgnoreNextRelease = 0;
    std::memset(g_PathBuf, 0, sizeof g_PathBuf);
    SetSaveDefaults();
    plat::SetMenuBar(LoadMainMenu());
    InstallSaveFlow();
    InstallSaveLoadLinks();
    Answer() = 0;
    BoxesShown() = 0;
  }
  void TearDown() override {
    DeleteSaveLoadScreens();
    CloseSaveFile();
    g_OpenCommentEntry = nullptr;
    g_SaveFlowLinks = SaveFlowLinks{};
    g_LoadTearDown = nullptr;
    FreeScenarioBuffer();
    ScreenLayerDelete();
    g_ResumeOp = 0;
    ScreenTest::TearDown();
  }

  void WriteFile(const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(folder_ + "/" + name).parent_path());
    std::ofstream(folder_ + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    plat::ClearDirectoryCache();
  }
  // The slot file with records at the given record numbers.
  void WriteSlots(const std::vector<std::pair<int, Bytes>>& records) {
    std::vector<Bytes> all(200);
    for (const auto& [n, r] : records) all[n] = r;
    WriteFile("SAVE/SaveData.SAV", gamekit::SlotSaveFile(kHeader, all));
  }
  void WriteQuick(const std::vector<Bytes>& records) {
    WriteFile("SAVE/SaveData.QSV", gamekit::QuickSaveFile(kHeader, records));
  }
  Bytes SlotFile() { return FileBytes(folder_ + "/SAVE/SaveData.SAV"); }
  // Variable 1 of record n of the slot file.
  int SlotTag(int n) {
    const size_t at = H + n * kSaveRecordSize + gamekit::SaveField("vars").offset + 2;
    const Bytes f = FileBytes(folder_ + "/SAVE/SaveData.SAV", at, 2);
    return f.size() == 2 ? f[0] | f[1] << 8 : -1;
  }

  static void RunUntil(uint64_t t) { testsupport::RunMessagesUntil(t); }
  // A click at the centre of r, with a message box answered when one comes.
  static void ClickOn(const ControlRect& r) {
    const uint64_t t = plat::NowMs64();
    hl::Click(t + 50, r.x + r.w / 2, r.y + r.h / 2);
    screentest::At(t + 150, &ClickTheAnswer);
    RunUntil(t + 600);
  }
  static void Key(int vk) {
    const uint64_t t = plat::NowMs64();
    hl::KeyPress(t + 50, vk);
    RunUntil(t + 200);
  }
  SaveLoadBase* Screen() { return OpenSaveLoadScreen(); }
  // The pixel of the screen layer's plane A at (x, y): blue, green, red, alpha.
  static std::array<uint8_t, 4> Pixel(int x, int y) {
    const uint8_t* p = g_ScreenLayer->PixelA(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  // The common control k of the open screen's layout.
  ControlRect CommonRect(int k) { return kCommonControls[k].rect; }
};

}  // namespace saveloadtest
