#include "shell/msg_box.h"

#include <cstring>

#include "graphics/gfx_engine.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "screens/msg_dlg.h"
#include "script/menu_items.h"
#include "script/picture_path.h"
#include "script/play_control.h"
#include "shell/input_state.h"
#include "shell/utilities.h"

namespace {

// The standard frame holds lines of up to 33 bytes; longer ones take the wide frame.
constexpr size_t kStandardLineBytes = 33;

size_t LongestLine(const char* text) {
  char copy[kMsgDlgTextSize];
  CopyDialogText(copy, text);
  char* lines[kMsgDlgLines];
  const int n = SplitChar(lines, kMsgDlgLines, copy, '\n');
  size_t longest = 0;
  for (int i = 0; i < n; ++i) {
    // The last item keeps the rest of a text of more lines than the dialog shows: only its own
    // line counts.
    const char* end = std::strchr(lines[i], '\n');
    const size_t len = end != nullptr ? static_cast<size_t>(end - lines[i]) : std::strlen(lines[i]);
    if (len > longest) longest = len;
  }
  return longest;
}

}  // namespace

int MsgBox(const char* text, const char* caption, uint32_t type) {
  if (text == nullptr) text = "";
  if (g_Gfx == nullptr) return plat::MessageBox(text, caption != nullptr ? caption : "", type);
  const int buttons = static_cast<int>(type & plat::kMbButtonMask);
  if (g_MsgDlg != nullptr) return plat::MessageBoxCloseAnswer(static_cast<uint32_t>(buttons));

  StampInputTime();
  // The pointer hidden over the picture shows during the question.
  const bool hidden = g_CursorHidden != 0 && g_SavedCursor != 0;
  if (hidden) plat::ShowCursor(true);

  char frame[kCgPathSize];
  MakeCgPath(frame, sizeof frame, LongestLine(text) <= kStandardLineBytes ? "MSGDLG" : "MSGDLG512");
  g_MsgDlg = MsgDlg::MsgDlgWithFrame(frame, text, buttons);
  const int answer = g_MsgDlg->RunModal();
  delete g_MsgDlg;
  g_MsgDlg = nullptr;

  UpdateMenuItems();
  GfxRenderFrame();
  if (hidden) {
    g_SavedCursor = plat::IsCursorShown() ? kArrowCursor : 0;
    plat::ShowCursor(false);
  }
  return answer;
}
