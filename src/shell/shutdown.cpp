/*
 * Ends the program by three routes that share one release: a confirmed quit question, a
 * termination signal handled in two steps, and QuitApp. Screens go first, then the text layer,
 * sound and graphics, and g_Running and g_Quitting tell the message loop and the handlers to stop.
 * Static marks make the steps run once, because the routes overlap and WinMain calls
 * ReleaseSubsystems again after its loop.
 */
#include "script/cmd_settings.h"
#include "shell/menu_commands.h"
#include "shell/shutdown.h"

#include <string>

#include "battle/battle_panels.h"
#include "graphics/gfx_engine.h"
#include "graphics/text_layer.h"
#include "platform/codepage.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/queue.h"
#include "save/save_file.h"
#include "screens/settings_links.h"
#include "shell/game_state.h"
#include "shell/menu_strings.h"
#include "shell/sound_calls.h"
#include "shell/startup.h"
#include "shell/key_input.h"
#include "screens/screens.h"
#include "shell/msg_box.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"

namespace {

bool s_quit_app_done = false;
bool s_end_session = false;
bool s_subsystems_released = false;
bool s_screen_layer_made = false;

// Game modes in which a disabled menu bar still allows the quit question.
bool QuitAllowedWithBarOff(uint8_t mode) {
  return mode == GameMode::kLoadScreen || mode == GameMode::kSaveScreen || mode == GameMode::kSettings1 ||
         mode == GameMode::kSettings2;
}

// Clearing g_ImeContext first makes a second call do nothing. Text input returns to the state it
// had before the program's own context.
void RestoreImeContext() {
  if (g_ImeContext == 0) return;
  g_ImeContext = 0;
  if (g_ImeSavedContext != 0) plat::StartTextInput();
  else plat::StopTextInput();
}

std::string QuitQuestion() {
  // A line break, then the question indented by full-width blanks.
  std::string text = "\n" + plat::Utf8ToCp932("　　");
  // The title is appended unconverted, so it must already be in code page 932 like the pieces
  // around it.
  text += g_Title != nullptr ? g_Title : "";
  text += plat::Utf8ToCp932("を終了しますか？");
  return text;
}

}  // namespace

void CreateScreenLayer() {
  ScreenLayerCreate();
  s_screen_layer_made = true;
}

void DeleteScreenLayer() {
  if (!s_screen_layer_made) return;
  // Cleared before the deletion; a confirmed quit comes here twice, directly and through
  // ReleaseSubsystems.
  s_screen_layer_made = false;
  ScreenLayerDelete();
}

void ReleaseScreens() {
  g_GameMode = GameMode::kReading;
  if (GfxExists()) {
    GfxSetActivePanelNone();
    GfxSetActivePanelNone();
  }
  DeleteOpenScreens();
  if (GfxExists()) GfxClearOverlay();
  DeleteLateScreens();
}

void ReleaseSubsystems() {
  if (s_subsystems_released) return;
  // Set before the work, since releasing the sound players pumps messages and a nested call must
  // return at once.
  s_subsystems_released = true;
  // Nothing may tick into half-released state while the workers are stopped.
  g_Quitting = 1;
  SetWaitTimer(1, 0, 0);
  if (g_MainWnd != 0) plat::KillTimer(g_MainWnd, kWaitTimerId);
  DeleteScreenLayer();
  ReleaseSoundChannels();
  if (GfxExists()) GfxDelete();
  ReleaseVoicePlayer();
  ReleaseSoundDevice();
  ReleaseWavePlayers();
}

void QuitApp(int exit_code) {
  if (s_quit_app_done) return;
  s_quit_app_done = true;
  RestoreImeContext();
  ReleaseScreens();
  ReleaseSubsystems();
  g_Running = 0;
  g_Quitting = 1;
  plat::PostQuitMessage(exit_code);
}

namespace {

// The release of a confirmed quit after its first steps; the message loop ends after it.
void ReleaseForQuit() {
  ReleaseScreens();
  DeleteScreenLayer();
  ReleaseSubsystems();
  g_Running = 0;
  g_Quitting = 1;
}

}  // namespace

void BeginEndSession() {
  if (g_Quitting != 0) return;
  // Just marks and the timer are touched, because this can run deep inside the interpreter, whose
  // objects must outlive the calls still on the stack.
  s_end_session = true;
  g_Quitting = 1;
  if (g_MainWnd != 0) plat::KillTimer(g_MainWnd, kWaitTimerId);
}

bool EndSessionPending() { return s_end_session; }

void FinishEndSession() {
  if (!s_end_session) return;
  s_end_session = false;
  StopVoice();
  CloseSaveFile();
  ReleaseForQuit();
}

QuitAnswer RequestQuit(QuitSource source) {
  // The guards run before any state changes, so a refused or unasked request leaves timer and mode
  // as they were.
  if (g_Quitting != 0) return QuitAnswer::kRefused;
  if (g_Busy != 0 || TextEntryOpen() || g_InMenuLoop != 0 || plat::IsMenuOpen()) return QuitAnswer::kRefused;
  if (g_MenuBarEnabled == 0 && !QuitAllowedWithBarOff(g_GameMode)) return QuitAnswer::kRefused;
  if (source == QuitSource::kCloseBox && g_MenuItemMask != 0) return QuitAnswer::kRefused;
  if (MsgDlgOpen()) return QuitAnswer::kNotAsked;

  g_QuitAsking = 1;
  // Read before the timer is stopped, which overwrites the reason.
  const bool idle_timeout = g_WaitReason == WaitReason::kIdle;
  if (g_GameMode == GameMode::kReading || idle_timeout) SetWaitTimer(1, 0, 0);
  const std::string question = QuitQuestion();
  const int answer = MsgBox(question.c_str(), "", 4);
  // Only 6 counts as yes; any other answer resumes the game below. On yes g_QuitAsking stays set.
  if (answer == 6) {
    StopVoice();
    CloseSaveFile();
    // Must come before ReleaseForQuit, which deletes the open screens.
    if (source == QuitSource::kMenu && g_GameMode == GameMode::kSettings1) ConfigPage1ApplyForQuit();
    ReleaseForQuit();
    return QuitAnswer::kYes;
  }
  g_QuitAsking = 0;
  // A script that asked is waiting for the answer: its wait flag is cleared and a click posted so
  // that it can go on.
  if (source == QuitSource::kScript) {
    g_ScriptQuitWait = 0;
    PostClick();
  }
  // Killing the idle timeout put back the mode from before it, so it is remembered here.
  if (g_GameMode == GameMode::kPictureMenu || idle_timeout) {
    StartIdleTimer();
  } else if (g_GameMode == GameMode::kReading && g_Busy == 0) {
    SetWaitTimer(0, WaitReason::kClickWait, 100);
  }
  return QuitAnswer::kNo;
}

// Without this, a second start in the same process would find the marks set and skip its release.
void ResetShutdownState() {
  s_quit_app_done = false;
  s_end_session = false;
  s_subsystems_released = false;
  s_screen_layer_made = false;
}
