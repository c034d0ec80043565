// The second start-up stage (the first tick of the wait timer), the colour-depth check and the
// display switch around a movie.
#include <string>

#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "save/flags.h"
#include "save/options.h"
#include "script/display_routines.h"
#include "script/picture_path.h"
#include "shell/display_modes.h"
#include "shell/game_state.h"
#include "shell/ime_context.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/wait_timer.h"
#include "shell/waits.h"
#include "sound/sound_setup.h"

namespace {

const char* Title() { return g_Title != nullptr ? g_Title : ""; }

int AskSystem(const char* utf8, uint32_t type) {
  return plat::MessageBox(plat::Utf8ToCp932(utf8).c_str(), Title(), type);
}

}  // namespace

int CheckColorDepth() {
  g_DesktopBpp = plat::GetDesktopMode().bits_per_pixel;
  if (g_DesktopBpp <= 16) {
    const int answer = AskSystem(
        "このゲームの画像はフルカラーで作られています。\n"
        "現在の画面モードでは正しく表示されない場合があります。\n"
        "画面モードを変更しますか？\n"
        "（キャンセルを選ぶとゲームを終了します）",
        plat::kMbYesNoCancel);
    if (answer == plat::kIdCancel) {
      g_Busy = 0;
      QuitApp();
      return 0;
    }
    // Yes: the real display mode is never changed here; the depth is measured again either way.
    g_DesktopBpp = plat::GetDesktopMode().bits_per_pixel;
  }
  if (g_DesktopBpp <= 8) {
    AskSystem("256色モードではゲームを起動できません。", plat::kMbOk);
    g_Busy = 0;
    QuitApp(kExitStartFailed);
    return 0;
  }
  return 1;
}

void StartupSecondStage() {
  SetWaitTimer(1, 0, 0);
  if (CheckColorDepth() == 0) return;

  plat::DisplayMode desktop = plat::GetDesktopMode();
  desktop.bits_per_pixel = g_DesktopBpp;
  BuildDisplayModeList(plat::GetDisplayModes(), desktop, g_ScreenWidth, g_ScreenHeight);
  ChooseFullScreenMode(&g_DisplayWidth, &g_DisplayHeight, g_ScreenWidth, g_ScreenHeight);
  if (g_FullScreen != 0) RemoveMenuBar();

  GfxCreate(g_ScreenWidth, g_ScreenHeight);
  char base[260];
  MakeCgPath(base, sizeof(base), "BASE");
  GfxResetScene(base);
  CreateScreenLayer();
  // The program's own input-method context: text input stays off until an edit box has focus.
  // The window keeps no context: what it had is kept to be given back at the end.
  const bool desktop_text_input = plat::IsTextInputActive();
  g_ImeContext = kOwnImeContext;
  g_ImeSavedContext = ImeAssociateContext(0) != 0 || desktop_text_input ? kDesktopImeContext : 0;

  TrimMainMenu();
  g_FullScreen = OptionValue(kOptFullScreen);
  if (g_DesktopWidth <= g_ScreenWidth) {
    plat::EnableMenuItem(kCmdFullScreen, false);
    plat::DrawMenuBar();
    g_FullScreen = 1;
  }
  if (g_FullScreen == 0) {
    // From the covering geometry back to the window; the switch leaves the busy byte 0.
    g_FullScreen = 1;
    g_Busy = 0;
    ToggleFullScreen();
    g_Busy = 1;
  } else {
    plat::SetFullScreen(true);
    if (g_ScreenSaverWasOn != 0) plat::SetScreenSaverEnabled(false);
  }
  if ((plat::GetKeyState(plat::kVkShift) & 0x8000) != 0) g_ReturnTarget = 1;
  ScriptShowCg("BASE", 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);

  SoundStartupSetup();
  LoadFlags();

  g_Busy = 1;
  SetWaitTimer(0, WaitReason::kRunScript, 100);
}

// On this system a display "change" only changes how the game area is scaled, so the size it aims
// at is there as soon as the change is made.
void WaitDisplayChange() {
  if (g_DisplayChangeState == 0) return;
  PumpMessages();
  g_DisplayChangeState = 0;
}

void EnterMovieDisplayMode() {
  const uint8_t busy = g_Busy;
  g_Busy = 0;
  ToggleFullScreen();
  g_Busy = busy;
  g_DisplayChangeState = 1;
  WaitDisplayChange();
}

void LeaveMovieDisplayMode() {
  g_DisplayChangeState = -1;
  WaitDisplayChange();
  const uint8_t busy = g_Busy;
  g_Busy = 0;
  ToggleFullScreen();
  g_Busy = busy;
}
