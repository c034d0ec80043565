// The choice setup (81), the choice texts without a backlog entry (82) and the choice layout
// (131).
#include "script/cmd_choice.h"

#include <cstring>

#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/backlog_ring.h"
#include "script/image.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "ui/label_tables.h"

uint8_t g_ChoiceEnabled[kChoiceSlots] = {};
int32_t g_ChoiceCount = 0;
uint32_t g_ChoiceLayout[kChoiceLayoutWords] = {
    kInitialChoiceLayout[0], kInitialChoiceLayout[1], kInitialChoiceLayout[2], kInitialChoiceLayout[3],
    kInitialChoiceLayout[4], kInitialChoiceLayout[5], kInitialChoiceLayout[6], kInitialChoiceLayout[7]};
int32_t g_SavedReadMode = kNoChoicePanel;

namespace {

bool Live() { return !RewindReplaying(); }

void ClearAndCloseWindow() {
  ClearMessageText(1);
  CloseMessageWindow();
}

// The entry of the set of choices: the entry before the write index is used again when it holds
// the same read position (the same setup entered again), else the one at the write index.
void PlaceChoiceEntry() {
  // The index is wrapped before anything is looked up, so the previous and the current entry are
  // both taken from its wrapped value.
  BacklogWrapIndex();
  const int32_t previous = BacklogPrevious();
  // The count word has been read by now, so g_ScriptPc stands on the first text. That position
  // identifies the set of choices, and it is the one stored below.
  if (previous >= 0 && g_BacklogRing[previous].offset == g_ScriptPc) {
    g_BacklogWrite = previous;
    BacklogClear(previous);
  }
  BacklogCurrent().offset = g_ScriptPc;
  // CmdChoiceSetup counts this up as it keeps texts, so a reused entry must start from 0 again.
  BacklogCurrent().lines = 0;
}

// Reads n texts into buf (cap bytes); the first ten are handed to keep, the others only read
// past, so that the stream stays aligned.
template <typename KeepText>
void ReadTexts(uint32_t n, char* buf, size_t cap, KeepText keep) {
  for (uint32_t i = 0; i < n && !g_ScriptFault; ++i) {
    ScriptReadString(buf, cap);
    // With n = 12, texts 0 to 9 go to keep and 10 and 11 are only read, which leaves g_ScriptPc on
    // the next command. The index check also keeps the callers inside their ten-slot arrays.
    if (!g_ScriptFault && i < static_cast<uint32_t>(kChoiceSlots)) keep(static_cast<int>(i));
  }
}

}  // namespace

ChoiceStyleAside::ChoiceStyleAside()
    : read_skip(g_ReadSkip), read_state(g_MsgReadState), repainting(g_Repainting),
      font_size(g_FontSize), font_weight(g_FontWeight), text_colour(g_TextColor),
      shadow_colour(g_ShadowColor) {}

// Nothing calls this on destruction: every way out after the globals were changed has to call it.
void ChoiceStyleAside::Restore() const {
  g_ReadSkip = read_skip;
  g_MsgReadState = read_state;
  g_Repainting = repainting;
  g_FontSize = font_size;
  g_FontWeight = font_weight;
  g_TextColor = text_colour;
  g_ShadowColor = shadow_colour;
}

CmdResult CmdChoiceSetup() {
  // The command code is 2 bytes and already read, so this is the offset of the command itself. A
  // select stores it as g_ResumeOffset, so that resuming there sets the texts up again before the
  // panel opens.
  g_LastTextsOffset = g_ScriptPc - 2;
  const bool live = Live();
  if (live) ClearAndCloseWindow();
  std::memset(g_ChoiceEnabled, 0, sizeof g_ChoiceEnabled);
  // This copy has to be made before the assignments below, or Restore would put the choices' own
  // style back.
  const ChoiceStyleAside aside;
  g_ReadSkip = 0;
  g_MsgReadState = 0;
  g_FontSize = static_cast<int32_t>(g_ChoiceLayout[6]);
  g_FontWeight = static_cast<int32_t>(g_ChoiceLayout[7]);

  const uint32_t n = ScriptReadU16();
  if (g_ScriptFault) {
    aside.Restore();
    return CmdResult::Continue;
  }
  // The slots hold ten texts, so n = 12 gives a count of 10, while ReadTexts still gets the full
  // 12.
  g_ChoiceCount = static_cast<int32_t>(n < kChoiceSlots ? n : kChoiceSlots);
  g_MsgItemCount = g_MsgItemsDone = 0;
  g_TextColor = 0xFFFFFF;
  g_ShadowColor = 0x0000FF;
  g_Repainting = 1;
  const bool recording = BacklogRecording();
  // This must come before the texts are read: it takes the position of the first one, and the
  // lines are counted in the entry it selects.
  if (recording) PlaceChoiceEntry();
  if (g_Gfx != nullptr) g_Gfx->SetTextStyle(0, g_FontSize, g_FontWeight, 0xFFFFFF, 0x0000FF);

  // Slots past n would otherwise keep texts of an earlier setup.
  std::memset(g_ChoiceTexts, 0, sizeof g_ChoiceTexts);
  char text[kChoiceTextSize];
  ReadTexts(n, text, sizeof text, [&](int i) {
    CopyMessageLine(g_ChoiceTexts[i], text);
    // A replay still fills the texts, but its choices stay disabled and add no lines to the
    // backlog.
    if (!live) return;
    g_ChoiceEnabled[i] = 1;
    if (recording) ++BacklogCurrent().lines;
  });
  // After a fault the write index does not advance, so a half-read set never becomes a finished
  // entry.
  if (recording && !g_ScriptFault) {
    BacklogCurrent().kind = kBacklogChoices;
    BacklogCurrent().first_item = static_cast<uint8_t>(g_MsgItemsDone);
    AdvanceBacklog();
  }
  aside.Restore();
  return CmdResult::Continue;
}

// Unlike 81, this leaves the style and g_ChoiceCount alone and enables nothing: all ten enables
// stay 0 until a select such as 111 sets the first six. A replay reads the texts only to get past
// them.
CmdResult CmdChoiceTexts() {
  g_LastTextsOffset = g_ScriptPc - 2;
  const bool live = Live();
  if (live) ClearAndCloseWindow();
  std::memset(g_ChoiceEnabled, 0, sizeof g_ChoiceEnabled);
  const uint32_t n = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  g_MsgItemCount = n;
  g_MsgItemsDone = 0;
  ReadTexts(n, g_MsgBuf, sizeof g_MsgBuf, [&](int i) {
    if (live) CopyMessageLine(g_ChoiceTexts[i], g_MsgBuf);
  });
  return CmdResult::Continue;
}

CmdResult CmdSetChoiceLayout() {
  uint16_t w[kChoiceLayoutWords];
  for (uint16_t& v : w) v = ScriptReadU16();
  // All eight words are read into w first, so a command cut short leaves the old layout whole.
  if (g_ScriptFault) return CmdResult::Continue;
  for (int i = 0; i < kChoiceLayoutWords; ++i) g_ChoiceLayout[i] = w[i];
  return CmdResult::Continue;
}

void RegisterChoiceCommands(CommandHandler* table) {
  table[81 - 1] = CmdChoiceSetup;
  table[82 - 1] = CmdChoiceTexts;
  table[131 - 1] = CmdSetChoiceLayout;
  table[111 - 1] = CmdSelect;
  table[112 - 1] = CmdSelectAlt;
  table[204 - 1] = CmdSelectSimple;
  table[205 - 1] = CmdSelectStyled;
}
