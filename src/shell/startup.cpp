// WinMain: the first start-up stage, the message loop and the teardown; the font check.
#include "shell/startup.h"

#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "platform/system.h"
#include "platform/window.h"
#include "save/options.h"
#include "shell/cpu_check.h"
#include "shell/game_state.h"
#include "shell/init_game.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "shell/shutdown.h"
#include "shell/startup_links.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "text/glyph_fonts.h"

uintptr_t g_Instance = 0;
int32_t g_Running = 0;
uint8_t g_Quitting = 0;
plat::WindowHandle g_MainWnd = 0;
OsVersion g_OsVersion;
int32_t g_FrameCx = 0, g_FrameCy = 0, g_MenuCy = 0, g_CaptionCy = 0;
int32_t g_DesktopWidth = 0, g_DesktopHeight = 0, g_DesktopBpp = 0;
int32_t g_ScreenSaverWasOn = 0;
int32_t g_ImeContext = 0, g_ImeSavedContext = 0;
int32_t g_DisplayChangeState = 0;
int32_t g_FontCount = 0;
bool (*g_FontFaceProbe)(const char* face_cp932) = &plat::FontFaceAvailable;

namespace {

std::string s_instance_name;
bool s_instance_held = false;

const char* Title() { return g_Title != nullptr ? g_Title : ""; }

void SystemBox(const std::string& text_cp932) {
  plat::MessageBox(text_cp932.c_str(), Title(), plat::kMbOk);
}

// The first single-instance name; an empty one stands for the game folder.
std::string InstanceName() {
  if (g_MutexName != nullptr && g_MutexName[0] != '\0') return g_MutexName;
  return "folder:" + plat::CurrentFolder();
}

// False when another instance runs (either name held).
bool TakeSingleInstance() {
  if (g_MutexName2 != nullptr && g_MutexName2[0] != '\0' && plat::InstanceNameInUse(g_MutexName2)) return false;
  s_instance_name = InstanceName();
  if (plat::TakeInstanceName(s_instance_name)) {
    s_instance_held = true;
    return true;
  }
  if (plat::InstanceNameInUse(s_instance_name)) return false;
  // The lock file cannot be made at all: run unprotected rather than not at all.
  plat::DebugOutput("single-instance lock unavailable; starting without it\n");
  return true;
}

void ReleaseSingleInstance() {
  if (!s_instance_held) return;
  s_instance_held = false;
  plat::ReleaseInstanceName(s_instance_name);
}

void DestroyWindow() {
  if (g_MainWnd == 0) return;
  plat::KillTimer(g_MainWnd, kWaitTimerId);
  plat::RemoveMenuBar();
  plat::DestroyMainWindow();
  plat::SetWindowProc(plat::kMainWindow, nullptr);
  g_MainWnd = 0;
}

// The end of a start-up failure after the window exists.
int EndEarly() {
  DestroyWindow();
  ReleaseSingleInstance();
  FreeScenarioBuffer();
  return kExitStartFailed;
}

int RunMessageLoop() {
  plat::Message m;
  while (g_Running != 0) {
    if (!plat::GetMessage(&m)) return static_cast<int>(m.wparam);
    if (!plat::TranslateAccelerator(m, g_AcceleratorTable, g_AcceleratorCount)) plat::DispatchMessage(m);
    // A termination signal came (maybe deep inside the interpreter): everything has returned.
    if (EndSessionPending()) FinishEndSession();
  }
  return 0;  // the loop ended by a confirmed quit or a termination signal
}

}  // namespace

int CountFontsProc() {
  ++g_FontCount;
  return 1;
}

bool CheckJapaneseFonts() {
  g_FontCount = 0;
  for (int i = 0; i < 2; ++i) {
    if (g_FontFaceProbe != nullptr && g_FontFaceProbe(g_FontFaces[i])) CountFontsProc();
  }
  return g_FontCount >= 2;
}

int WinMain(uintptr_t instance, uintptr_t previous, const char* command_line, int show_command) {
  if (IsCpuidSupported() == 0 || DetectCpu() == 0) return 0;
  g_Instance = instance;
  g_Running = 1;
  g_Quitting = 0;
  if (ReadMenuStrings() == 0) return kExitStartFailed;
  if (!TakeSingleInstance()) return 0;
  g_OsVersion = OsVersion();
  if (ReadOptionFile() == 0) {
    ReleaseSingleInstance();
    return kExitStartFailed;
  }
  if (InitGame() == 0) {
    ReleaseSingleInstance();
    return kExitStartFailed;
  }
  // The window class: its procedure and its menu (the accelerators and the arrow cursor are
  // built in).
  plat::SetWindowProc(plat::kMainWindow, &WndProc);
  if (!plat::CreateMainWindow(Title(), g_ScreenWidth, g_ScreenHeight, g_WindowX, g_WindowY)) {
    SystemBox("RegisterClassEx Error");
    plat::SetWindowProc(plat::kMainWindow, nullptr);
    ReleaseSingleInstance();
    FreeScenarioBuffer();
    return kExitStartFailed;
  }
  g_MainWnd = plat::kMainWindow;
  plat::SetMenuBar(LoadMainMenu());
  // Shown at the chosen size from the first paint on; the second stage confirms the size against
  // the display's sizes.
  plat::SetWindowGameArea(g_DisplayWidth, g_DisplayHeight);
  if (!CheckJapaneseFonts()) {
    SystemBox(plat::Utf8ToCp932("表示に必要なフォントデータが見つかりません。\n") +
              "Font data required for a display is not found. ");
    return EndEarly();
  }
  plat::ShowMainWindow();
  plat::SendMessage(g_MainWnd, plat::msg::kPaint, 0, 0);  // the first paint, with no engine yet
  InstallStartupLinks();
  SetWaitTimer(0, WaitReason::kStartup, 100);

  const int exit_code = RunMessageLoop();

  ReleaseSubsystems();
  DestroyWindow();
  ReleaseSingleInstance();
  if (g_FullScreen != 0 && g_ScreenSaverWasOn != 0) plat::SetScreenSaverEnabled(true);
  FreeScenarioBuffer();
  return exit_code;
}
