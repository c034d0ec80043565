// What the save tests share: a game folder of their own (the current folder and the install
// folder), a scenario file of 4096 bytes installed as the script image, the save items of the
// system strings file, and a live state of distinct values in every field a record keeps.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "graphics/color_effects.h"
#include "graphics/frame.h"
#include "graphics/scene_pictures.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/headless/system_headless.h"
#include "save/flags.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "save/save_record.h"
#include "script/backlog_ring.h"
#include "script/cmd_settings.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/vars.h"
#include "shell/game_state.h"
#include "shell/init_game.h"
#include "shell/input_state.h"
#include "shell/menu_strings.h"
#include "script/cmd_choice.h"
#include "shell/utilities.h"
#include "sound/sound_control.h"
#include "support/temp_folder.h"
#include "text/backlog_wnd.h"

namespace savetest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Kept as an array and not a pointer so that sizeof gives its length; the tests derive every
// record offset from it.
constexpr char kHeader[] = "TESTGAME SAVE 01";
constexpr uint32_t kScenarioBytes = 4096;

inline Bytes ReadFileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that is missing or cannot be opened gives an empty vector, the same as an empty file,
  // so tests that care must check for existence separately.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
inline void WriteFileBytes(const fs::path& p, const Bytes& b) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary and is closed at the end of this statement, so the bytes are out
  // before the cache is cleared below.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  // The file was written without going through the platform layer, whose remembered folder
  // contents could otherwise miss it.
  plat::ClearDirectoryCache();
}

// Fills every field of the live state with its own value (seed makes two states differ).
inline void FillLiveState(int seed) {
  std::snprintf(g_SaveTitle, sizeof g_SaveTitle, "Chapter %d", seed);
  g_SavedWord141 = 0x14100000u + seed;
  std::snprintf(g_Name1, sizeof g_Name1, "Taro%d", seed);
  std::snprintf(g_Name2, sizeof g_Name2, "Hanako%d", seed);
  // Variable 1, which the tests use as a record's tag, becomes 3 + seed: 4 for seed 1 and 5 for
  // seed 2.
  for (int i = 0; i < kScriptVarCount; ++i) g_ScriptVars[i] = static_cast<uint16_t>(i * 3 + seed);
  for (int i = 0; i < kCallStackSize; ++i) g_CallStack[i] = static_cast<uint32_t>(1000 + i + seed);
  g_CallDepth = 3;
  g_ScriptPc = 0x120 + seed;
  g_ResumeOffset = 0;
  // Tests that need the state to stand elsewhere than at resume op 80 set this again after the
  // call.
  g_ResumeOp = 80;
  g_MsgItemCount = 7;
  g_MsgItemsDone = 4;
  g_MessageId = 1234 + seed;
  g_GameModeSaved = GameMode::kSelect;
  g_Result = 3;
  g_SeNo = 11, g_BgmNo = 12, g_SeLoops = 13, g_BgmLoops = 14, g_VseNo = 15, g_VseLoops = 16;
  g_SavedPair72[0] = 72, g_SavedPair72[1] = 73;
  g_TextColor = static_cast<int32_t>(0xFFEEDD00u + seed);
  g_ShadowColor = 0x11223344;
  g_FontSize = 24, g_FontWeight = 700, g_FontKind = 1;
  for (int i = 0; i < kMsgLineCount; ++i) std::snprintf(g_MsgLines[i], kMsgLineSize, "line %d.%d", i, seed);
  g_PendingNamePlate = 5;
  g_Speaker = 6, g_MsgFrameAlt = 1, g_MsgWindowOpen = 1;
  std::memset(g_SceneLayers, 0, sizeof g_SceneLayers);
  for (int i = 0; i < 4; ++i) {
    // Three character layers take positions 1 to 3, and the fourth entry is a background at
    // position 0.
    g_SceneLayers[i].position = static_cast<uint8_t>(i < 3 ? i + 1 : 0);
    std::snprintf(g_SceneLayers[i].name, kSceneNameSize, i < 3 ? "CH%d" : "BG%d", seed);
  }
  g_ForceRedraw = 1;
  // Cleared first so that the fields not set below have a known value and whole records can be
  // compared byte by byte.
  std::memset(g_RewindRing, 0, sizeof g_RewindRing);
  for (int i = 0; i < kRewindRingSize; ++i) g_RewindRing[i].script_offset = 2000 + i;
  g_RewindIndex = 17;
  for (int i = 0; i < kBacklogEntries; ++i) {
    g_BacklogRing[i] = BacklogEntry{};
    g_BacklogRing[i].offset = 3000 + i;
  }
  std::memset(&g_BacklogView, 0, sizeof g_BacklogView);
  g_BacklogView.top = 5, g_BacklogView.write = 9;
  // Left set on purpose, as every field gets a value, but the save commands refuse to run while it
  // is 1. Flow tests put it back to 0 after this call.
  g_BacklogBusy = 1;
  for (int i = 0; i < kChoiceLayoutWords; ++i) g_ChoiceLayout[i] = 131 + i;
  for (int i = 0; i < kSpeakerStates; ++i) g_SpeakerState[i] = 40 + i;
  for (int i = 0; i < kVisitCounterCount; ++i) g_VisitCounters[i] = i * 7 + seed;
  std::memset(g_FullPicName, 0, sizeof g_FullPicName);
  std::strcpy(g_FullPicName, "BAND01");
  g_FullPicParam1 = 64, g_FullPicParam2 = 128;
  g_MsgVoiceNo = 9, g_MsgVoiceId = 0x4567, g_MsgVoiceGroup = 2;
  std::memset(g_ColorEffects, 0, sizeof g_ColorEffects);
  // Copies three letters without a closing zero; the memset above supplies the zeros behind them,
  // and length states the three separately.
  std::memcpy(g_ColorEffects[0].name, "CH1", 3);
  std::strcpy(g_ColorEffects[0].effect, "SEPIA");
  g_ColorEffects[0].length = 3;
  g_ColorEffectCount = 1;
  g_BgScrollX = -5, g_BgScrollY = 6, g_BgScrollWords[0] = 7, g_BgScrollWords[1] = 8;
  // Entries 1 to 5 are filled and entry 0 is left as it was.
  for (int i = 1; i <= 5; ++i) g_CharX[i] = 100 + i;
  for (int r = 0; r < kBattleRows; ++r)
    for (int p = 0; p < kBattlePairs; ++p)
      for (int k = 0; k < 2; ++k) g_BattleCounters[r][p][k] = r * 100 + p * 10 + k;
  for (int b = 0; b < kBattleCount; ++b)
    for (int j = 0; j < 3; ++j) g_BattleExtra[b][j] = 900 + b * 3 + j;
}

// Gives each test its own folder and puts back the settings the save code reads. SetUp may be
// called again inside a test to start from a fresh state, which the table tests do for each row.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::Reset();
    if (!dir_.empty()) {  // a test that starts over: the folder of its first start goes
      // The process must leave the folder before it is removed. This also makes the old_dir_ read
      // below the original folder again, and not the one just deleted.
      plat::SetCurrentFolder(old_dir_);
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
    dir_ = testsupport::NewTempFolder("save_test_");
    ASSERT_FALSE(dir_.empty());
    old_dir_ = plat::CurrentFolder();
    // Comes before the scenario is read and the saves are made, since relative paths are resolved
    // from the current folder.
    ASSERT_EQ(plat::SetCurrentFolder(dir_.string()), plat::FileError::kNone);
    std::snprintf(g_InstallDir, kInstallDirSize, "%s/", dir_.c_str());
    g_ScenarioName = "scenario.dat";
    Bytes scenario(kScenarioBytes);
    // The bytes follow a fixed pattern, the offset times 7 cut to 8 bits, so a position in the
    // script can be recognised by its value: offset 40 holds 280 - 256 = 24.
    for (uint32_t i = 0; i < kScenarioBytes; ++i) scenario[i] = static_cast<uint8_t>(i * 7);
    WriteFileBytes(dir_ / "scenario.dat", scenario);
    ASSERT_TRUE(ReadScenarioFile());
    g_SaveHeader = kHeader;
    g_SaveHeaderSize = static_cast<int32_t>(std::strlen(kHeader));
    // Must equal the real record size, or every save is refused with a message.
    g_SaveFileSize = static_cast<int32_t>(kSaveRecordSize);
    g_SaveBank = 0;
    g_SaveLoadLayout = 0;
    g_SaveLoadLayout2 = 0;
    g_GameMode = GameMode::kReading;
    std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
    std::memset(g_PathBuf, 0, sizeof g_PathBuf);
    SetSaveDefaults();
    // A fault left over from a test that stopped early would otherwise hit the first file
    // operation of this one.
    plat::InjectFileFaultForTest(plat::FileFault::kNone);
  }
  void TearDown() override {
    // The fault goes first so that closing the file runs normally; the file is then closed and the
    // folder left before the folder is removed.
    plat::InjectFileFaultForTest(plat::FileFault::kNone);
    CloseSaveFile();
    FreeScenarioBuffer();
    plat::SetCurrentFolder(old_dir_);
    std::error_code ec;
    // The error is taken into ec and ignored, so a folder that cannot be removed does not throw
    // out of the clean-up.
    fs::remove_all(dir_, ec);
  }

  // The boxes shown since the last call, as UTF-8 texts.
  std::vector<std::string> TakeBoxes() {
    std::vector<std::string> out;
    for (const auto& b : plat::headless::MessageBoxes()) out.push_back(b.text_utf8);
    // Emptying the list here is what makes the next call return just the newer boxes.
    plat::headless::ResetMessageBoxes();
    return out;
  }

  fs::path dir_;
  std::string old_dir_;
};

}  // namespace savetest
