// The quick save.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "platform/menu.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "save/save_record.h"
#include "script/interpreter.h"
#include "script/scene_layers.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"

namespace {

constexpr char kQuickLabel[] = "クイックセーブ";

}  // namespace

void QuickSave() {
  bool killed = false;
  if (!SaveLoadEntryPasses(SaveLoadCommand::kQuickSave, &killed)) return;
  g_Busy = 1;
  MakeSaveThumbnail();
  // With a pending resume offset (a choice or a resting point waits), the record holds an empty
  // page; the live lines come back afterwards.
  char kept[kMsgLineCount][kMsgLineSize];
  const bool empty_page = g_ResumeOffset != 0;
  if (empty_page) {
    std::memcpy(kept, g_MsgLines, sizeof kept);
    ClearMsgLines();
  }
  g_GameModeSaved = g_GameMode;
  std::vector<uint8_t> record(kSaveRecordSize);
  DataSave(SaveDateNow(), plat::Utf8ToCp932(kQuickLabel).c_str(), record.data());
  if (empty_page) std::memcpy(g_MsgLines, kept, sizeof kept);
  // The writer tells the player when the file cannot be written; quick load then stays as it was.
  if (RewriteQuickSaveFile(-1, record.data())) plat::EnableMenuItem(kCmdQuickLoad, true);
  g_Busy = 0;
  if (killed) SetWaitTimer(0, WaitReason::kClickWait, 100);
}

