// Stand-ins for the calls listed in startup_pending.h: weak, each says once which call waits.
#include "shell/startup_pending.h"

#include <cstring>
#include <set>
#include <string>

#include "graphics/gfx_engine.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "platform/window.h"
#include "save/options.h"
#include "shell/menu_resources.h"
#include "shell/startup.h"

#define PENDING __attribute__((weak))

namespace {

void Waiting(const char* name) {
  static std::set<std::string> told;
  if (!told.insert(name).second) return;
  std::string line = std::string("waiting: ") + name + "\n";
  plat::DebugOutput(line.c_str());
}

}  // namespace


PENDING void WakuBarRelayout() { Waiting("WakuBarRelayout"); }
PENDING WakuBar* WakuBarMake() {
  Waiting("WakuBarMake");
  return nullptr;
}
PENDING void WakuBarShow(WakuBar*, int) { Waiting("WakuBarShow"); }
PENDING void WakuBarDelete(WakuBar*) { Waiting("WakuBarDelete"); }
PENDING Panel* WakuBarPanel(WakuBar*) { return nullptr; }
PENDING void WakuBarEnableControl(WakuBar*, int, int) { Waiting("WakuBarEnableControl"); }
PENDING void WakuBarClearHover(WakuBar*) { Waiting("WakuBarClearHover"); }
// Until the bar's own operations land, the frame shows the window as it stands.
PENDING void ShowWakuBarNow(int render) {
  Waiting("ShowWakuBarNow");
  if (render != 0) GfxRenderFrame();
}
PENDING void SlideInWakuBar(int) {
  Waiting("SlideInWakuBar");
  GfxRenderFrame();
}
PENDING void SlideOutWakuBar(int) {
  Waiting("SlideOutWakuBar");
  GfxRenderFrame();
}

PENDING bool TextEntryOpen() { return false; }
PENDING void RecreateWakuBar() { Waiting("RecreateWakuBar"); }

// Until the menu commands land, the window's side of the switch, which start-up relies on: the
// state flipped, the device reset for it, the desktop-sized window or the game's window at its
// place with the menu bar, and the screen saver as start-up found it.
PENDING void ToggleFullScreen() {
  Waiting("ToggleFullScreen (only the window switches)");
  g_FullScreen = g_FullScreen != 0 ? 0 : 1;
  GfxResetDevice(2);
  if (g_FullScreen != 0) {
    RemoveMenuBar();
    plat::SetFullScreen(true);
    if (g_ScreenSaverWasOn != 0) plat::SetScreenSaverEnabled(false);
    return;
  }
  plat::SetFullScreen(false);
  plat::SetMenuBar(LoadMainMenu());
  TrimMainMenu();
  plat::MoveMainWindow(g_WindowX, g_WindowY);
  if (g_ScreenSaverWasOn != 0) plat::SetScreenSaverEnabled(true);
}
PENDING void RemoveMenuBar() { plat::RemoveMenuBar(); }
PENDING void HoverWakuBar(int, int) {}
PENDING bool FocusEditExists() { return false; }
PENDING void EditBoxOnChar(uint8_t) { Waiting("EditBoxOnChar"); }
PENDING void EditBoxOnImeResult() { Waiting("EditBoxOnImeResult"); }
PENDING void EditBoxOnImeComposition() { Waiting("EditBoxOnImeComposition"); }
PENDING void EditBoxRefresh() { Waiting("EditBoxRefresh"); }

PENDING uint8_t g_ScriptQuitWait = 0;
PENDING uint8_t g_CgViewerResult = 0;
PENDING int32_t g_WakuBarOffsetY = 0;
PENDING int32_t g_ExtraMode = 0;
PENDING uint8_t g_IgnoreNextRelease = 0;
PENDING uint32_t g_MenuVarIndex = 0;
PENDING int32_t g_MenuItemIndex = 0;
PENDING char g_SaveTitle[kSaveTitleBytes] = {};
PENDING uint32_t g_SavedWord141 = 0;
PENDING uint32_t g_SavedPair72[2] = {};
PENDING uint8_t g_SaveLoadWord96 = 0;
PENDING int32_t g_BgScrollWords[2] = {};
PENDING char g_PathBuf[kPathBufSize] = {};
PENDING int32_t g_FileAccessSwitch = 1;
PENDING int32_t g_HideAllowed = 1;
PENDING int32_t g_GalleryPageStart[kGalleryPageStarts] = {};
