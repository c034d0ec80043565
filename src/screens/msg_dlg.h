// MsgDlg: the game's own modal message box, drawn inside the game picture. A frame picture, up
// to 16 lines of text and one to three buttons chosen by the classic message-box type (0 OK,
// 1 OK and Cancel, 3 Yes, No and Cancel, 4 Yes and No); the answer has the classic codes (1 OK,
// 2 Cancel, 6 Yes, 7 No). While it exists it owns game mode 26 and the wait timer is stopped.
//
// The driver (MsgBox, or a screen that asks itself) creates it, keeps it in g_MsgDlg, runs
// RunModal, deletes it and clears g_MsgDlg. Only the driver deletes it: the screens' release
// leaves a dialog whose modal loop still runs.
#pragma once
#include <cstdint>

#include "ui/panel.h"

constexpr int kMsgDlgTextSize = 256;  // the dialog's own copy: 255 bytes and the NUL
constexpr int kMsgDlgLines = 16;
constexpr int kMsgDlgButtons = 3;
constexpr int kMsgDlgPathSize = 260;

class MsgDlg : public Panel {
 public:
  // The standard frame "MSGDLG", centred.
  MsgDlg(const char* text, int type);
  // The given frame path, centred.
  MsgDlg(const char* framePath, const char* text, int type);
  static MsgDlg* MsgDlgWithFrame(const char* framePath, const char* text, int type) {
    return new MsgDlg(framePath, text, type);
  }
  // The wait timer back with its reason, the mode from before it, the menu items refreshed.
  ~MsgDlg() override;

  // Builds the dialog: the frame at (x, y) (a negative coordinate centres it in the game size),
  // the buttons of the type (an unknown type shows OK), the lines of the text (at most 255
  // bytes, cut on a character boundary, and at most 16 lines; the blanks after a break dropped).
  void Layout(const char* framePath, const char* text, int32_t x, int32_t y, int type);
  // Shows the dialog, puts the pointer on its first button and waits, dispatching the window's
  // messages, until a button answers. The loop also ends when the program ends (the quit message
  // was taken, which stays posted, or the game stops running): the answer is then Cancel, No for
  // Yes/No, OK for OK.
  int RunModal();
  // The click handler of game mode 26: the answer of the button under the point, else a frame is
  // rendered and 0 returned.
  int Click(int32_t px, int32_t py);
  // After a device reset: the frame, the looks, the text and the buttons again.
  void Recreate();

  int Type() const { return m_type; }
  int Result() const { return m_result; }
  int LineCount() const { return m_lineCount; }
  const char* Line(int i) const { return i >= 0 && i < m_lineCount ? m_lines[i] : nullptr; }
  int32_t X() const { return m_frameX; }
  int32_t Y() const { return m_frameY; }
  // The rectangle of button i (zero when the type places none there).
  const ControlRect& ButtonRect(int i) const { return m_rects[i]; }
  bool Running() const { return m_running; }

 private:
  void DrawLines();
  void ShowRestingLooks();
  void MakeButtons();

  char m_frame[kMsgDlgPathSize] = {};
  int32_t m_frameX = 0, m_frameY = 0;
  int m_type = 0;
  char m_text[kMsgDlgTextSize] = {};
  char* m_lines[kMsgDlgLines] = {};
  int m_lineCount = 0;
  int m_result = 0;
  uint8_t m_savedMode = 0;
  int32_t m_savedReason = -1;
  uint32_t m_savedInterval = 0;
  bool m_running = false;
  // The definition tables of the buttons, rewritten by every layout.
  ControlRect m_rects[kMsgDlgButtons] = {};
  ControlImageRect m_pictures[kMsgDlgButtons] = {};
  int m_codes[kMsgDlgButtons] = {};
};

// The dialog's copy of a text: at most 255 bytes, cut on a character boundary.
void CopyDialogText(char dst[kMsgDlgTextSize], const char* text);

// The dialog being shown, set and cleared by its driver; null while none is.
extern MsgDlg* g_MsgDlg;

// The mode-26 entries of the input routing (the dialog's clicks, the modal panel's hover).
void InstallMsgDlgLinks();
