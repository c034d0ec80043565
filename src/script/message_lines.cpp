// The page lines: drawing one line, the page line of the message command, the line drawn at once
// and the redraw of the buffered lines.
#include <cstring>

#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "save/options.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/waits.h"
#include "shell/wndproc.h"
#include "text/text_planes.h"

namespace {

constexpr int32_t kTypingState = 21;
constexpr int32_t kRedrawLineFlag = 99;

void StyleText(uint32_t colour, uint32_t shadow) {
  g_Gfx->SetTextStyle(g_FontKind, g_FontSize, g_FontWeight, colour, shadow);
}

// Replay: the RCOLOR pair; text read before in the reading mode with KCOLCHG: the KCOLOR pair;
// else the CCOLOR pair.
void StyleByReadState() {
  if (RewindReplaying()) {
    StyleText(static_cast<uint32_t>(g_ReadTextColor), static_cast<uint32_t>(g_ReadShadowColor));
  } else if (g_MsgReadState == 1 && g_GameMode == GameMode::kReading && g_OptKColChg != 0 &&
             g_NoReadSkip == 0) {
    StyleText(static_cast<uint32_t>(g_KColor), static_cast<uint32_t>(g_KShadowColor));
  } else {
    StyleText(static_cast<uint32_t>(g_TextColor), static_cast<uint32_t>(g_ShadowColor));
  }
}

// The speed that paces a character: the text speed in normal mode, the auto speed over unread
// text; skip mode and auto mode over read text arm nothing.
void ArmCharacter() {
  if (g_ReadMode == 0) {
    WaitTime(0, static_cast<uint32_t>(g_TextSpeed < 0 ? 0 : g_TextSpeed));
  } else if (AutoOverUnread()) {
    WaitTime(0, static_cast<uint32_t>(g_AutoSpeed < 0 ? 0 : g_AutoSpeed));
  }
}

}  // namespace

bool AutoOverUnread() { return g_ReadMode < 0 && g_MsgReadState == 0; }

void CopyMessageLine(char* dst, const char* text) { CopyNameCut(dst, kMsgLineSize, text); }

void DrawMessageLine(const char* text, int32_t x, int32_t y, int keep) {
  if (text == nullptr) text = "";
  g_FontKind = g_Speaker != 0 ? 1 : 0;
  const bool paced = (g_ReadMode == 0 && g_TextSpeed != 0) || (AutoOverUnread() && g_AutoSpeed != 0);
  if (!IsSkipping() && g_EffectState == kTypingState && paced) {
    if (g_Gfx != nullptr) g_Gfx->RevealMessageLine(x, y, text);
    return;
  }
  // -1: a frame after each character; -2: only drawn (a speed of 0, auto mode over read text).
  int mode = (g_ReadMode >= 0 && g_TextSpeed != 0) || (AutoOverUnread() && g_AutoSpeed != 0) ? -1 : -2;
  if (g_GameMode == GameMode::kSelect) g_FontKind = 0;
  if (keep != 0) {
    ClearMsgLines();
    CopyMessageLine(g_MsgLines[0], text);
    g_FreeLineX = x;
    g_FreeLineY = y;
  }
  if (g_Gfx != nullptr) StyleText(static_cast<uint32_t>(g_TextColor), static_cast<uint32_t>(g_ShadowColor));

  const auto* p = reinterpret_cast<const uint8_t*>(text);
  int64_t px = x;
  while (*p != 0) {
    // Outside the typing state (a click finished it) the rest of the page comes at once; the
    // page end gives the speed back.
    if (g_EffectState != 1 && g_PendingTextSpeed == -1) {
      g_PendingTextSpeed = g_TextSpeed;
      g_TextSpeed = 0;
      mode = -2;
    }
    PumpMessages();
    ArmCharacter();
    if (*p == '\t') {
      px = NextTabStop(px, g_FontSize);
      ++p;
    } else {
      uint8_t chars[2] = {p[0], 0};
      int n = 1;
      if (plat::IsLeadByte(p[0])) {
        if (p[1] == 0) break;
        chars[1] = p[1];
        n = 2;
      }
      if (g_Gfx != nullptr) {
        StyleByReadState();
        g_Gfx->DrawMessageChar(mode, ClampPos(px), y, chars);
      }
      px += GlyphAdvance(n, g_FontSize);
      p += n;
    }
    if (g_WindowActive != 0 && !IsSkipping()) WaitTime(1, 0);
  }
  g_FontKind = 0;
}

void PutMessageLine(const char* text, int line) {
  if (line < 0 || line >= kMsgLineCount) return;
  if (text == nullptr) text = "";
  if (line == 0) {
    ClearMsgLines();
    g_EffectState = kTypingState;
  }
  CopyMessageLine(g_MsgLines[line], text);
  g_FreeLineX = g_FreeLineY = -1;
  if (g_MsgWindowOpen == 0 && g_MsgLines[line][0] != '\0') OpenMessageWindow(1);
  const bool hold = g_MsgLineFlag == -1;
  if (hold) g_MsgLineFlag = AutoOverUnread() ? g_AutoSpeed : g_TextSpeed;
  DrawMessageLine(g_MsgLines[line], 0, ClampPos((int64_t{g_FontSize} + 2) * line), 0);
  if (hold) g_MsgLineFlag = -1;
}

void DrawMessageLineCounted(const char* text, int32_t x, int32_t y, int keep) {
  const bool auto_speed = AutoOverUnread();
  int32_t& speed = auto_speed ? g_AutoSpeed : g_TextSpeed;
  g_PendingTextSpeed = speed;
  speed = 0;
  DrawMessageLine(text, x, y, keep);
  speed = OptionValue(auto_speed ? kOptASpeed : kOptSpeed);
  g_PendingTextSpeed = -1;
}

void RedrawMessageText() {
  if (g_MsgLines[0][0] == '\0' || g_Gfx == nullptr) return;
  g_Gfx->ResetTextPlanePointers();
  const uint8_t mode = g_GameMode;
  const uint32_t colour = g_Gfx->m_textStyle.colour;
  const uint32_t shadow = g_Gfx->m_textStyle.shadowColour;
  g_MsgLineFlag = kRedrawLineFlag;
  g_GameMode = GameMode::kReading;
  if (RewindReplaying()) {
    g_Gfx->m_textStyle.colour = static_cast<uint32_t>(g_ReadTextColor);
    g_Gfx->m_textStyle.shadowColour = static_cast<uint32_t>(g_ReadShadowColor);
  }
  g_Gfx->ResetTextPlanes();
  if (g_PendingNamePlate != 0) {
    const int32_t speaker = g_PendingNamePlate;
    g_PendingNamePlate = 0;
    ShowSpeakerName(speaker);
  }
  if (g_FreeLineX == -1) {
    for (int n = 0; n < kMsgLineCount; ++n) {
      if (g_MsgLines[n][0] == '\0') continue;
      if (g_MsgWindowOpen == 0) OpenMessageWindow(1);
      DrawMessageLineCounted(g_MsgLines[n], 0, ClampPos((int64_t{g_FontSize} + 2) * n), 0);
    }
  } else {
    DrawMessageLineCounted(g_MsgLines[0], g_FreeLineX, g_FreeLineY, 0);
  }
  if (RewindReplaying()) {
    g_Gfx->m_textStyle.colour = colour;
    g_Gfx->m_textStyle.shadowColour = shadow;
  }
  g_MsgLineFlag = -1;
  g_Gfx->UploadTextPlanes();
  g_Gfx->RenderFrame();
  g_GameMode = mode;
}
