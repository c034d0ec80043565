// The select commands: 111 (six enables, var; game mode 10), 112 (six enables, var), 204 (var)
// and 205 (an unused word, var; the choices in their own style). Each opens the choice panel and
// yields with its own code; its re-entry takes the answer. In a replay the answer comes from the
// record at the replay position.
#include <cstring>

#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "screens/cg_next_wnd.h"
#include "screens/sel_panel.h"
#include "script/cmd_choice.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "shell/game_state.h"
#include "shell/utilities.h"
#include "shell/wndproc.h"
#include "ui/label_tables.h"

namespace {

constexpr uint32_t kSelect = 111, kSelectAlt = 112, kSelectSimple = 204, kSelectStyled = 205;
constexpr int kEnableWords = 6;

bool TakesEnables(uint32_t code) { return code == kSelect || code == kSelectAlt; }

// The answer a replay stands on: a record of an answered choice at the replay position.
const RewindSnapshot* ReplayedAnswer() {
  if (g_RewindIndex < 0 || g_RewindIndex >= kRewindRingSize) return nullptr;
  const RewindSnapshot& rec = g_RewindRing[g_RewindIndex];
  return rec.type >= 1 && rec.type <= kChoiceSlots ? &rec : nullptr;
}

void Replay(uint32_t code, const RewindSnapshot& rec) {
  if (code == kSelectStyled) ScriptReadU16();
  if (TakesEnables(code)) {
    for (int i = 0; i < kEnableWords; ++i) ScriptReadU16();
  }
  const uint16_t var = ScriptReadU16();
  if (!g_ScriptFault) ScriptSetVar(var, rec.type);
}

// The style of 205's choices, set for the panel's making and put back after it.
struct StyledChoices {
  ChoiceStyleAside aside;
  TextStyle engine_style = g_Gfx != nullptr ? g_Gfx->m_textStyle : TextStyle{};
  StyledChoices() {
    g_ReadSkip = 0;
    g_MsgReadState = 0;
    g_FontSize = static_cast<int32_t>(g_ChoiceLayout[6]);
    g_FontWeight = static_cast<int32_t>(g_ChoiceLayout[7]);
    g_TextColor = 0xFFFFFF;
    g_ShadowColor = 0x010101;
    g_Repainting = 1;
    if (g_Gfx != nullptr) g_Gfx->SetTextStyle(0, g_FontSize, g_FontWeight, 0xFFFFFF, 0x010101);
  }
  void Restore() const {
    aside.Restore();
    if (g_Gfx != nullptr) g_Gfx->m_textStyle = engine_style;
  }
};

void ClosePanel() {
  if (g_SelPanel == nullptr) return;
  if (g_Gfx != nullptr && g_Gfx->m_activePanel == g_SelPanel) g_Gfx->SetActivePanel(nullptr);
  delete g_SelPanel;
  g_SelPanel = nullptr;
}

void OpenPanel() {
  ClosePanel();  // one left behind (a load into a choice) goes first
  g_SelPanel = new SelPanel();
  if (g_Gfx != nullptr) g_Gfx->SetActivePanel(g_SelPanel);
  g_ImeKeyGuard = 1;
  g_SelPanel->PlayChoiceEffect(Random(2) + 1);
  g_ImeKeyGuard = 0;
}

CmdResult FirstEntry(uint32_t code) {
  SyncSoundAfterSkip();
  g_SkipKeyHeld = 0;
  if (code == kSelectStyled) {
    ScriptReadU16();
    if (g_ScriptFault) return CmdResult::Continue;
    const StyledChoices styled;
    OpenPanel();
    styled.Restore();
  } else {
    OpenPanel();
  }
  g_ResumeOp = code;
  g_SavedReadMode = g_ReadMode + 200;
  g_CgViewerResult = 0xFF;
  g_Result = 0;
  g_GameMode = code == kSelect ? GameMode::kSelectWait : GameMode::kSelect;
  g_ReadMode = 0;
  g_ResumeOffset = g_LastTextsOffset;
  if (TakesEnables(code)) {
    // The six enables are choices 1 to 6; 7 to 10 keep what the setup left.
    for (int i = 0; i < kEnableWords; ++i) g_ChoiceEnabled[i] = static_cast<uint8_t>(ScriptReadU16());
  }
  MoveCursor(static_cast<int>(g_ChoiceLayout[0]) + 4, static_cast<int>(g_ChoiceLayout[1]) + 4, true);
  // A load into a choice enters it again: the unanswered record it left is the one used.
  if (g_RewindRing[kRewindNewest].type != RewindType::kChoicePending) {
    RewindRecordScene(RewindType::kChoicePending, RewindNewestOffset());
  }
  return CmdResult::Yield;
}

CmdResult ReEntry(uint32_t code) {
  SyncSoundAfterSkip();
  g_SkipKeyHeld = 0;
  g_ReadMode = g_SavedReadMode == kNoChoicePanel ? 0 : g_SavedReadMode - 200;
  g_SavedReadMode = kNoChoicePanel;
  g_ResumeOp = 0;
  g_GameMode = GameMode::kReading;
  g_ResumeOffset = 0;
  g_ReadSkip = 0;
  const uint16_t var = ScriptReadU16();
  if (!g_ScriptFault) ScriptSetVar(var, g_Result);
  g_RewindRing[kRewindNewest].type = g_Result;
  SilenceForSkip();
  g_Result = 0;
  if (code == kSelectStyled) {
    std::memset(g_MsgLines, 0, sizeof g_MsgLines);
  } else {
    std::memset(g_ChoiceTexts, 0, sizeof g_ChoiceTexts);
  }
  ClosePanel();
  PopCursor();
  return CmdResult::Continue;
}

CmdResult Select(uint32_t code) {
  if (g_ResumeOp == code) return ReEntry(code);
  if (RewindReplaying()) {
    if (const RewindSnapshot* rec = ReplayedAnswer()) {
      Replay(code, *rec);
      return CmdResult::Continue;
    }
    // The replay has left the recorded path: live play takes over here.
    RewindEndReplayEarly();
  }
  return FirstEntry(code);
}

}  // namespace

CmdResult CmdSelect() { return Select(kSelect); }
CmdResult CmdSelectAlt() { return Select(kSelectAlt); }
CmdResult CmdSelectSimple() { return Select(kSelectSimple); }
CmdResult CmdSelectStyled() { return Select(kSelectStyled); }
