// The text commands: colours of a replay, the text style, a free line, the line buffers, the wait
// state, speaker variants, closing the window and its alternate frame.
#include "script/cmd_text.h"

#include <algorithm>

#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/scene_layers.h"
#include "shell/game_state.h"
#include "shell/menu_strings.h"
#include "shell/input_state.h"

namespace {

constexpr int32_t kMaxWeight = 900;
constexpr int32_t kClickIconY = 116;
constexpr int32_t kAltFrameTextRise = 40;

uint32_t ColourOf(uint16_t a, uint16_t b, uint16_t c) {
  return uint32_t{static_cast<uint8_t>(a)} << 16 | uint32_t{static_cast<uint8_t>(b)} << 8 |
         static_cast<uint8_t>(c);
}

// The 17 layout words the alternate frame backs up, in their backup order: the window's place,
// the three geometry words it reads (height, text x, text y), the click icon's place, the x of
// button layouts 2 to 10 and the y of layout 6.
int32_t* FrameWord(int i) {
  static int32_t* const words[kFrameBackupWords] = {
      &g_MsgWindowX,       &g_MsgWindowY,       &g_MsgWindowGeom[1], &g_MsgWindowGeom[2],
      &g_MsgWindowGeom[3], &g_ClickOffsetX,     &g_ClickOffsetY,     &g_WakuButton[1][0],
      &g_WakuButton[2][0], &g_WakuButton[3][0], &g_WakuButton[4][0], &g_WakuButton[5][0],
      &g_WakuButton[6][0], &g_WakuButton[7][0], &g_WakuButton[8][0], &g_WakuButton[9][0],
      &g_WakuButton[5][1]};
  return words[i];
}

}  // namespace

CmdResult CmdSetTextColors() {
  uint16_t w[6];
  for (uint16_t& v : w) v = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  g_PinnedTextColor = ColourOf(w[0], w[1], w[2]);
  g_PinnedShadowColor = ColourOf(w[3], w[4], w[5]);
  return CmdResult::Continue;
}

CmdResult CmdTextWindowSetup() {
  const uint16_t font = ScriptReadU16();
  const uint16_t size = ScriptReadU16();
  const uint16_t weight = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  g_FontKind = static_cast<uint8_t>(font);
  g_FontSize = size;
  g_FontWeight = std::min<int32_t>(weight, kMaxWeight);
  if (g_Gfx != nullptr) {
    g_Gfx->SetTextStyle(g_FontKind, g_FontSize, g_FontWeight, static_cast<uint32_t>(g_TextColor),
                        static_cast<uint32_t>(g_ShadowColor));
  }
  g_ClickOffsetX = 27 * g_FontSize - (3 * g_FontSize + 6) / 2 + 52;
  g_ClickOffsetY = kClickIconY;
  return CmdResult::Continue;
}

CmdResult CmdClearLayerParams() {
  ClearMsgLines();
  return CmdResult::Continue;
}

CmdResult CmdEndWaitState() {
  g_EffectState = 0;
  RestorePendingTextSpeed();
  return CmdResult::Continue;
}

CmdResult CmdSetSpeakerParam() {
  const uint16_t i = ScriptReadU16();
  const uint16_t v = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  if (i < kSpeakerStates) g_SpeakerState[i] = v;
  return CmdResult::Continue;
}

CmdResult CmdDrawTextLine() {
  ScriptReadU16();
  const uint16_t x = ScriptReadU16();
  const uint16_t y = ScriptReadU16();
  char text[kMsgBufSize];
  ScriptReadString(text, sizeof text);
  if (g_ScriptFault) return CmdResult::Continue;
  DrawMessageLine(text, x, y, 1);
  return CmdResult::Continue;
}

CmdResult CmdCloseMessageWindow() {
  CloseMessageWindow();
  return CmdResult::Continue;
}

CmdResult CmdAltWindowFrame() {
  const uint16_t on = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  if (on != 0) {
    g_MsgFrameAlt = static_cast<uint8_t>(on);
    // Only the first "on" backs up, so that "off" brings back the layout from before it.
    if (g_MsgFrameBackup[0] == -1) {
      for (int i = 0; i < kFrameBackupWords; ++i) g_MsgFrameBackup[i] = *FrameWord(i);
      g_MsgWindowGeom[3] -= kAltFrameTextRise;
    }
    return CmdResult::Continue;
  }
  g_MsgFrameAlt = 0;
  RestoreMessageFrameLayout();
  return CmdResult::Continue;
}

void RestoreMessageFrameLayout() {
  if (g_MsgFrameBackup[0] != -1) {
    for (int i = 0; i < kFrameBackupWords; ++i) *FrameWord(i) = g_MsgFrameBackup[i];
  }
  std::fill(g_MsgFrameBackup, g_MsgFrameBackup + kFrameBackupWords, -1);
}
