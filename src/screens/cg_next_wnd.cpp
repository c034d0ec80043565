// The picture-viewer buttons: their column, the click's four actions and their input links.
#include "screens/cg_next_wnd.h"

#include "graphics/gfx_engine.h"
#include "script/cmd_screens.h"
#include "script/command.h"
#include "script/picture_path.h"
#include "script/script_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/wndproc.h"

// Builds the viewer's button column and turns a click into going back, saving the picture or
// resuming the script. Input arrives through the links, which pass it to the panel in g_CgNextWnd,
// if there is one. The answer goes into g_CgViewerResult before the script is resumed, because the
// resume can delete the panel.
uint8_t g_CgViewerResult = kViewerNone;
CGNextWnd* g_CgNextWnd = nullptr;

namespace {

// Listed by control index, not from top to bottom: index 2 lies at y 64, below index 3 at y 44.
// The pictures and types below must keep the same order.
constexpr ControlRect kRects[kViewerControls] = {
    {4, 4, 64, 20}, {4, 24, 64, 20}, {4, 64, 64, 20}, {4, 44, 64, 20}, {0, 0, 0, 0}};
constexpr ControlImageRect kPictures[kViewerControls] = {
    {{0, 0, 64, 20}, {}}, {{0, 20, 64, 20}, {}}, {{0, 60, 64, 20}, {}}, {{0, 40, 64, 20}, {}}, {}};
constexpr uint32_t kTypes[kViewerControls] = {kPushButton, kPushButton, kPushButton, kPushButton,
                                              kInertRegion};
constexpr ControlGroup kGroups[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}};
constexpr int kGroupCount = 4;

void Build(Panel& panel) {
  char base[kCgPathSize];
  CgPathOrEmpty(base, "CGNext_BASE");
  panel.LoadBackground(base, 4, 4, 64, 80, 0, 0);
  char sheet[kCgPathSize];
  CgPathOrEmpty(sheet, "CGNext_Btn");
  panel.CreateControls(sheet, kViewerControls, kRects, kPictures, kTypes, kGroupCount, kGroups);
  panel.Show(1);
}

}  // namespace

CGNextWnd::CGNextWnd() { Build(*this); }

void CGNextWnd::Recreate() { Build(*this); }

int CGNextWnd::Click(int32_t x, int32_t y) {
  const int i = Panel::Click(x, y);
  switch (i) {
    case kViewerBack: {
      g_ReplayScene = static_cast<int32_t>(ScriptGetVar(g_MenuVarIndex));
      g_ReturnTarget = 2;
      ReturnToTitle();  // deletes this panel
      return i;
    }
    case kViewerSave:
      SaveBmp();
      return i;
    case kViewerAutoButton:
      g_CgViewerResult = kViewerAuto;
      g_ScriptResume(ResumeTag::kViewerButtons);  // the re-entry deletes this panel
      return i;
    default:
      // Reached by the next button and by a miss alike.
      g_CgViewerResult = kViewerNext;
      g_ScriptResume(ResumeTag::kViewerButtons);
      return i;
  }
}

void OpenCgNextWnd() {
  DeleteCgNextWnd();
  g_CgNextWnd = new CGNextWnd();
  if (g_Gfx != nullptr) {
    g_Gfx->SetActivePanel(g_CgNextWnd);
    g_Gfx->RenderFrame();
  }
}

void DeleteCgNextWnd() {
  if (g_CgNextWnd == nullptr) return;
  // The engine must let go of the panel before the delete, or it would keep a dangling pointer.
  // Another active panel is left alone.
  if (g_Gfx != nullptr && g_Gfx->IsActivePanel(g_CgNextWnd) != 0) g_Gfx->SetActivePanel(nullptr);
  delete g_CgNextWnd;
  g_CgNextWnd = nullptr;
}

void InstallCgNextWndLinks() {
  // The links look the global up at each call, so they stay right when the panel is replaced.
  g_InputLinks.viewer_click = [](int x, int y) {
    if (g_CgNextWnd != nullptr) g_CgNextWnd->Click(x, y);
  };
  g_InputLinks.viewer_hover = [](int x, int y) {
    if (g_CgNextWnd != nullptr) g_CgNextWnd->Hover(x, y);
  };
}
