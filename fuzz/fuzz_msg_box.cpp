// Arbitrary bytes as the text of the game's message box on a headless engine with the dialog's
// pictures: the copy, the cut on a character boundary, the split into lines, the frame chosen by
// the longest line and the layout of the buttons, then the modal loop (which ends at once: the
// program counts as ending) and the release.
//
// Input: a byte of the box type (its low four bits, as MsgBox takes them; 0x10 also builds a
// dialog on the wide frame directly), then the text (a NUL ends it early).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "gamekit/dialog_pictures.h"
#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "platform/headless/headless.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "save/options.h"
#include "screens/msg_dlg.h"
#include "script/picture_path.h"
#include "shell/game_state.h"
#include "shell/msg_box.h"
#include "shell/startup.h"

__attribute__((weak)) uint8_t g_CgViewerResult = 0;
__attribute__((weak)) int32_t g_OptAutoMCur = 0;

namespace {

void Init() {
  plat::headless::Reset();
  if (!plat::MainWindowExists()) plat::CreateMainWindow("fuzz", 800, 600, 0, 0);
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  std::error_code ec;
  std::filesystem::create_directories("CG", ec);
  if (!gamekit::WriteDialogPictures(".", 800, 600)) std::abort();
  plat::ClearDirectoryCache();
  CreateGfxEngine();
}

// The dialog's lines lie in its own copy of the text, which is the text's start cut on a
// character boundary within 255 bytes; none starts with a blank, there are 1 to 16.
void CheckLines(const MsgDlg& dlg, const std::string& text) {
  const int n = dlg.LineCount();
  if (n < 1 || n > kMsgDlgLines) std::abort();
  size_t total = 0;
  for (int i = 0; i < n; ++i) {
    const char* line = dlg.Line(i);
    if (line == nullptr || line[0] == ' ' || line[0] == '\t') std::abort();
    total += std::strlen(line) + 1;
  }
  if (total > kMsgDlgTextSize) std::abort();

  char copy[kMsgDlgTextSize];
  CopyDialogText(copy, text.c_str());
  const size_t kept = std::strlen(copy);
  if (kept > kMsgDlgTextSize - 1 || text.compare(0, kept, copy) != 0) std::abort();
  if (kept < text.size()) {
    size_t i = 0;
    while (i < kept) i += plat::IsLeadByte(static_cast<uint8_t>(copy[i])) && i + 1 < text.size() ? 2 : 1;
    if (i != kept) std::abort();  // the cut split a character
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InScratch here("fuzz_msg_box");
  static bool once = (Init(), true);
  (void)once;
  if (size < 1) return 0;
  plat::headless::Reset();
  const uint32_t type = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.c_str();  // as the callers hand it over

  g_GameMode = GameMode::kReading;
  g_Running = 0;  // the modal loop ends at its first turn
  g_Quitting = 0;
  const int answer = MsgBox(text.c_str(), "", type & 0x0F);
  if (answer != plat::kIdOk && answer != plat::kIdCancel && answer != plat::kIdNo) std::abort();
  if (g_MsgDlg != nullptr || g_GameMode != GameMode::kReading) std::abort();

  char frame[kCgPathSize];
  MakeCgPath(frame, sizeof frame, (type & 0x10) != 0 ? "MSGDLG512" : "MSGDLG");
  MsgDlg* dlg = MsgDlg::MsgDlgWithFrame(frame, text.c_str(), static_cast<int>(type & 0x0F));
  CheckLines(*dlg, text);
  delete dlg;
  g_Running = 1;
  return 0;
}
