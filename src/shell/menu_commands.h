// The menu bar's commands and their guards (menu_command_*.cpp), the full-screen switch
// (full_screen*.cpp) and the return to the title (return_to_title.cpp).
//
// The menu items, the accelerators, the message window's buttons, the input handlers and some
// script commands all end in the command functions below. Each command guards itself: it refuses
// in the game modes of its blocking list, while the interpreter or a modal sequence is busy, and
// while the wait timer runs a reason other than the click wait or the idle timeout. A refused
// command does nothing and shows nothing.
//
// Each function lives in a file of its own or with the few it belongs with, so that a test that
// records one of them in place of the real one links without the rest.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- State --------------------------------------------------------------------------------------
extern int32_t g_MenuBarEnabled;   // the last state given to EnableMenuBar
// Set while the rewind, backlog or skip command runs; other commands and the right button refuse.
extern uint8_t g_CommandRunning;
// 0 in normal play. The settings screens set -1 around their call of ToggleFullScreen, so that
// the switch runs although the click handler holds g_InputBlocked; a command that finds it
// non-zero while g_InputBlocked is clear refuses.
extern int32_t g_MenuItemMask;
extern int32_t g_FullScreenSwitching;  // the switch's own re-entry word
// Where the scenario starts again (read by the script): 0 the start, 1 the menu, 2 the gallery,
// 3 the scene replay list; and the page of the list (1 based).
extern uint8_t g_ReturnTarget;
extern int32_t g_ReplayScene;
// A return asked for while the script lock was held; it runs once the lock is free.
extern uint8_t g_ReturnPending;

// ---- Blocking lists and the menu's disable flags -------------------------------------------------
namespace BlockList {
constexpr int kAuto = 0, kRewind = 1, kHide = 2, kSkip = 3, kUnused = 4, kFullScreen = 5,
              kConfig1 = 5, kConfig2 = 6, kHelp = 7;
}  // namespace BlockList
constexpr int kBlockLists = 8;
// 1 when the game mode is in list i (0 for an index outside the lists).
int IsCommandBlocked(int i);

// The 17 flags, 1 = disabled.
namespace MenuFlag {
constexpr int kAuto = 0, kRewind = 1, kHide = 2, kSkip = 3, kBackToStart = 4, kBackToMenu = 5,
              kQuickSave = 6, kQuickLoad = 7, kSave = 8, kLoad = 9, kQuit = 10, kNone = 11,
              kConfig1 = 12, kConfig2 = 13, kHelp = 14, kHomePage = 15, kBmp = 16;
}  // namespace MenuFlag
constexpr int kMenuFlagCount = 17;
void GetMenuDisableFlags(int32_t flags[kMenuFlagCount]);

// ---- The menu bar's state ------------------------------------------------------------------------
// The five menus by position, enabled or greyed.
void EnableMenuBar(int on);
// These redraw the bar and relayout the locked button bar of an open message window.
void EnableFileMenu(int on);    // menu 0
void EnableOptionMenu(int on);  // menu 2
void EnableSaveItems(int on);   // save and quick save
void EnableLoadItems(int on);   // load and quick load
void EnableQuickLoad(int on);
// These change only their item of the message menu.
void EnableSkipItem(int on);
void EnableAutoItem(int on);
void EnableRewindItem(int on);
void EnableHideItem(int on);

// ---- Commands ------------------------------------------------------------------------------------
// WM_COMMAND: dispatches on the low word of wparam. 0, or -1 when the quit question was not asked
// because a message dialog is open.
// A quit command whose lparam is kScriptQuitRequest is the one the script's quit command posted:
// when it is refused or not asked, g_ScriptQuitWait is cleared and the script resumed, so that it
// goes on as after a No instead of waiting for an answer that never comes.
intptr_t OnCommand(uintptr_t wparam, intptr_t lparam);
constexpr intptr_t kScriptQuitRequest = 31;

void ToggleFullScreen();
void HideWindowCmd();
void AutoModeCmd();
void SkipModeCmd();
void OpenConfigPage1();
void OpenConfigPage2();
void OpenHelp();
void OpenHomePage();
void SaveBmp();
void ToggleHal();
// The scenario starts again from its first command, as g_ReturnTarget says. While the script lock
// is held (a device reset, a load, another return) it only marks g_ReturnPending, and runs once
// the lock is free (the window procedure asks again at its next message).
void ReturnToTitle();
void HideHoverButtons();
void CloseMenuAndResume();
void RemoveMenuBar();
void RedrawScene();
void RestoreAfterDialog();

// The page the home-page command (and the script's command 228) opens: our own address, a
// setting of this build (menu_command_misc.cpp).
extern const char* const kHomePageUrl;

// SaveBmp's file name: "BMP\%s.BMP" for a background of the single-picture list, else "BMP\" +
// the background + the character slots that are not "NULL", in slot order, + ".BMP"; each name
// taken up to its 16 bytes. False (and out empty) when a name holds a separator, a drive colon or
// "..", or when the name does not fit. single: whether the background's own picture is saved.
bool BuildScreenshotName(char* out, size_t cap, bool* single);

// The common guard of the commands (auto, hide, skip, the settings screens): true when the command
// may run. check_reason: refuse while a wait reason other than the click wait or the idle timeout
// runs. A passing command has ended the menu state and hidden the hovering bar.
bool CommandGuardPasses(int list, bool check_reason);
// The settings commands' guard: the common guard, neither settings screen open, no command
// running; a running click wait or idle timeout is killed.
bool SettingsCommandPasses(int list);
