#include "screens/msg_dlg.h"

#include <cstring>

#include "graphics/bmp_image.h"
#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "save/options.h"
#include "script/menu_items.h"
#include "script/picture_path.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/startup.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"
#include "shell/waits.h"
#include "shell/wndproc.h"

MsgDlg* g_MsgDlg = nullptr;

namespace {

constexpr int32_t kButtonW = 64;
constexpr int32_t kButtonH = 20;
constexpr int32_t kHoverLooks = 80;  // the hover looks lie 80 rows below the resting ones
constexpr uint32_t kPassMs = 100;

// The kinds of button, their row of hover looks in "MSGDLGBTN" and their answers.
enum Kind { kYes = 0, kNo = 1, kOk = 2, kCancel = 3 };
constexpr int32_t kKindRow[] = {80, 100, 120, 140};
constexpr int kKindAnswer[] = {plat::kIdYes, plat::kIdNo, plat::kIdOk, plat::kIdCancel};

constexpr uint32_t kTypes[kMsgDlgButtons] = {kPushButton, kPushButton, kPushButton};
constexpr ControlGroup kGroups[] = {{1, 0}, {1, 1}, {1, 2}, {0, 0}};

void ButtonSheet(char out[kMsgDlgPathSize]) { MakeCgPath(out, kMsgDlgPathSize, "MSGDLGBTN"); }

void StandardFrame(char out[kMsgDlgPathSize]) { MakeCgPath(out, kMsgDlgPathSize, "MSGDLG"); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void CopyDialogText(char dst[kMsgDlgTextSize], const char* text) {
  // One byte more than the dialog keeps, so that the cut sees whether the last character kept
  // would be split.
  char wide[kMsgDlgTextSize + 1];
  std::snprintf(wide, sizeof wide, "%s", text != nullptr ? text : "");
  TruncateDbcs(wide, kMsgDlgTextSize - 1);
  std::memcpy(dst, wide, kMsgDlgTextSize);
}

MsgDlg::MsgDlg(const char* text, int type) {
  char frame[kMsgDlgPathSize];
  StandardFrame(frame);
  Layout(frame, text, -1, -1, type);
}

MsgDlg::MsgDlg(const char* framePath, const char* text, int type) {
  Layout(framePath, text, -1, -1, type);
}

MsgDlg::~MsgDlg() {
  ReleaseControls();
  g_GameMode = m_savedMode;
  UpdateMenuItems();
  // A program that ends starts nothing again.
  if (m_savedReason != WaitReason::kNone && g_Quitting == 0) {
    SetWaitTimer(0, m_savedReason, m_savedInterval);
  }
}

void MsgDlg::Layout(const char* framePath, const char* text, int32_t x, int32_t y, int type) {
  // The timer stops first, so that the mode kept is the one from before it (a running reason
  // that takes the input had set mode 20).
  m_savedReason = WaitReason::kNone;
  m_savedInterval = 0;
  if (g_WaitReason != WaitReason::kNone) {
    m_savedReason = g_WaitReason;
    m_savedInterval = g_WaitInterval;
    SetWaitTimer(1, 0, 0);
  }
  m_savedMode = g_GameMode;
  g_GameMode = GameMode::kMessageDialog;

  std::snprintf(m_frame, sizeof m_frame, "%s", framePath != nullptr ? framePath : "");
  int32_t w = 0, h = 0;
  if (g_Gfx != nullptr) {
    g_Gfx->CutImagePart(m_frame, 0, 0, -1, -1);
    BmpView cut;
    if (ParseBmp(g_Gfx->m_cutBmp, sizeof(g_Gfx->m_cutBmp), &cut)) {
      w = cut.width;
      h = cut.height;
    }
  }
  m_frameX = x < 0 ? (g_ScreenWidth - w) / 2 : x;
  m_frameY = y < 0 ? (g_ScreenHeight - h) / 2 : y;

  // The buttons, right-aligned 8 pixels inside the frame (OK alone centred), 8 pixels apart.
  std::memset(m_rects, 0, sizeof m_rects);
  std::memset(m_pictures, 0, sizeof m_pictures);
  std::memset(m_codes, 0, sizeof m_codes);
  if (type != 1 && type != 3 && type != 4) type = 0;
  m_type = type;
  int kinds[kMsgDlgButtons];
  int n = 0;
  switch (type) {
    case 1: kinds[n++] = kOk; kinds[n++] = kCancel; break;
    case 3: kinds[n++] = kYes; kinds[n++] = kNo; kinds[n++] = kCancel; break;
    case 4: kinds[n++] = kYes; kinds[n++] = kNo; break;
    default: kinds[n++] = kOk; break;
  }
  const int32_t by = m_frameY + h - 28;
  for (int i = 0; i < n; ++i) {
    const int32_t bx = n == 1 ? m_frameX + (w - kButtonW) / 2
                              : m_frameX + w - (n - i) * (kButtonW + 8);
    m_rects[i] = {bx, by, kButtonW, kButtonH};
    m_pictures[i].normal = {0, kKindRow[kinds[i]], kButtonW, kButtonH};
    m_codes[i] = kinds[i];
  }

  m_textLayer = std::make_unique<TextLayer>(w, h);
  m_textLayer->Clear();
  m_textLayer->SetPos(m_frameX, m_frameY);
  m_textLayer->SetVisible(1);
  LoadBackground(m_frame, m_frameX, m_frameY, w, h, 0, 0);
  ShowRestingLooks();

  // The dialog's own copy, split in place into at most 16 lines.
  CopyDialogText(m_text, text);
  m_lineCount = 0;
  char* p = m_text;
  for (;;) {
    while (IsBlank(*p)) ++p;
    m_lines[m_lineCount++] = p;
    char* brk = std::strchr(p, '\n');
    if (brk == nullptr) break;
    *brk = '\0';
    if (m_lineCount == kMsgDlgLines) break;
    p = brk + 1;
  }
  DrawLines();
  MakeButtons();
}

void MsgDlg::ShowRestingLooks() {
  char sheet[kMsgDlgPathSize];
  ButtonSheet(sheet);
  for (int i = 0; i < kMsgDlgButtons; ++i) {
    const ControlRect& r = m_rects[i];
    if (r.w == 0) continue;
    const ControlRect& look = m_pictures[i].normal;
    SetOverlay(i, sheet, r.x, r.y, r.w, r.h, look.x, look.y - kHoverLooks);
  }
}

void MsgDlg::DrawLines() {
  if (g_Gfx == nullptr || m_textLayer == nullptr) return;
  g_Gfx->SetTextStyle(0, 14, 600, 0xFFFFFF, 0);
  for (int i = 0; i < m_lineCount; ++i) m_textLayer->DrawText(m_lines[i], 8, 8 + 16 * i, 0);
  // The glyph routines never keep pointing into the layer's planes, which go with the dialog.
  g_Gfx->ResetTextPlanePointers();
}

void MsgDlg::MakeButtons() {
  char sheet[kMsgDlgPathSize];
  ButtonSheet(sheet);
  CreateControls(sheet, kMsgDlgButtons, m_rects, m_pictures, kTypes,
                 static_cast<int>(sizeof kGroups / sizeof kGroups[0]), kGroups);
}

int MsgDlg::Click(int32_t px, int32_t py) {
  const int i = Panel::Click(px, py);
  if (i >= 0 && i < kMsgDlgButtons && m_rects[i].w != 0) {
    m_result = kKindAnswer[m_codes[i]];
    return m_result;
  }
  if (g_Gfx != nullptr) g_Gfx->RenderFrameFocused(this, -1, 0);
  return 0;
}

int MsgDlg::RunModal() {
  const uint8_t quitAsking = g_QuitAsking;
  const uint8_t busy = g_Busy;
  const uint8_t blocked = g_InputBlocked;
  g_QuitAsking = 1;
  g_Busy = 0;
  g_InputBlocked = 0;
  // A press on the page before the question may have left its release to come; the dialog's
  // own clicks are not that release.
  g_PressRanRelease = 0;
  m_running = true;
  if (g_Gfx != nullptr) g_Gfx->m_modalPanel = this;
  Show(1);
  GfxRenderFrame();
  MoveCursor(m_rects[0].x + 8, m_rects[0].y - 8, true);

  m_result = 0;
  while (m_result == 0) {
    // The program ends: the quit message stays posted for the main loop, and the dialog answers
    // as if it had been closed.
    if (PumpMessages() == 0 || g_Running == 0 || g_Quitting != 0) {
      if (m_result == 0) m_result = plat::MessageBoxCloseAnswer(static_cast<uint32_t>(m_type));
      break;
    }
    if (m_result != 0) break;
    plat::Sleep(kPassMs);
    if (g_SuppressCount != 0) g_SuppressCount = 0;
  }

  m_running = false;
  if (g_Gfx != nullptr) {
    if (g_Gfx->m_modalPanel == this) g_Gfx->m_modalPanel = nullptr;
    g_Gfx->ResetTextPlanePointers();
  }
  g_QuitAsking = quitAsking;
  g_Busy = busy;
  g_InputBlocked = blocked;
  PopCursor();
  return m_result;
}

void MsgDlg::Recreate() {
  LoadBackground(m_frame, m_frameX, m_frameY, m_w, m_h, 0, 0);
  Show(1);
  ShowRestingLooks();
  if (m_textLayer == nullptr) {
    m_textLayer = std::make_unique<TextLayer>(m_w, m_h);
    m_textLayer->Clear();
    m_textLayer->SetPos(m_frameX, m_frameY);
    m_textLayer->SetVisible(1);
  }
  m_textLayer->RecreateTextures();
  DrawLines();
  MakeButtons();
}

void InstallMsgDlgLinks() {
  g_InputLinks.message_dialog_click = [](int x, int y) {
    if (g_MsgDlg != nullptr && g_Gfx != nullptr && g_Gfx->m_modalPanel != nullptr) {
      g_MsgDlg->Click(x, y);
    }
  };
  g_InputLinks.modal_panel_hover = [](int x, int y) {
    if (g_Gfx != nullptr && g_Gfx->m_modalPanel != nullptr) g_Gfx->m_modalPanel->Hover(x, y);
  };
}
