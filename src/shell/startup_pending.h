// Calls and state that start-up, shutdown and the window procedure reach in subsystems whose code
// is not in the tree yet. Each entry below has a stand-in in startup_pending.cpp: a weak
// definition that does nothing but say once on stderr which call is still waiting ("waiting: X"),
// and returns the neutral answer given here. Its owner's real definition replaces it; when the
// owner lands, it deletes the entry here and in startup_pending.cpp, wires its step into the
// sequence and covers it in its own tests. The start-up and window tests define recorders for
// them to check the order of the calls.
//
// | call / state                              | owner                         | stand-in answer           |
// |-------------------------------------------|-------------------------------|---------------------------|
// | WakuBarRelayout                           | message-window button bar     | nothing                   |
// | WakuBarMake, WakuBarShow, WakuBarDelete   | message-window button bar     | null; nothing; nothing    |
// | WakuBarPanel, WakuBarEnableControl,       | message-window button bar     | null; nothing; nothing    |
// | WakuBarClearHover                         |                               |                           |
// | ShowWakuBarNow, SlideInWakuBar,           | message-window button bar     | the frame rendered        |
// | SlideOutWakuBar                           |                               |                           |
// | BacklogDrawPage                           | backlog screen                | nothing                   |
// | MsgBox                                    | in-game message box           | the system message box    |
// | MsgDlgOpen, TextEntryOpen, PictureMenuOpen| screens                       | false                     |
// | ConfigPage2Open, ConfigPage1ApplyForQuit  | settings screens              | false; nothing            |
// | DeleteOpenScreens, DeleteLateScreens      | screens, battle panels        | nothing                   |
// | OnCommand, ToggleFullScreen, PostClick    | menu bar and commands         | 0; the window only; nothing|
// | EnableMenuBar, RemoveMenuBar              | menu bar and commands         | plat menu calls (below)   |
// | OnKeyDown, OnKeyUp                        | keyboard input                | nothing                   |
// | OnMouseMove ... OnMouseWheel              | mouse input routing           | nothing                   |
// | FocusEditExists, EditBox*                 | edit box with input method    | false; nothing            |
// | CloseSaveFile                             | save file                     | nothing                   |
//
// State kept here until its owner defines it (the same names and types):
//   g_MenuBarEnabled, g_MenuItemMask (menu commands); g_SuppressCount,
//   g_ActivationClick, g_HoverBarState, g_SavedCursor, g_CursorHidden (mouse input); g_Loading
//   (save and load flow); g_ScriptQuitWait (settings commands); g_CgViewerResult (picture-viewer
//   buttons); g_WakuBarOffsetY (message-window button bar); g_ExtraMode (screen commands: 3 while
//   a scene of the extras is replayed); g_WakuButton (screen commands 121 to 130: the ten button
//   layouts of six words, g_WakuButton[k - 1] set by command 120 + k).
//
// Defaults of InitGame that wait for the state they set (their owners set them in their own
// initialisation until then): every screen pointer 0; the save title; the layouts of script
// commands 121 to 138 in their operand order (121 all 0; 122 653, 460, 38, 40; 123 696, 460, 38,
// 40; 124 739, 460, 38, 40; 125 653, 505, 124, 40; 126 653, 550, 124, 40; 127 to 130 all 0; 131
// 8, 192, 784, 32, 64, 3, 24, 900; 133 two empty names, then 0, 4, 16, 20, 320, 60, 100; 134 14,
// 432, 32, 320, 40, 40, 0, 24, 800, 8, 8; 135 96, 64, 210, 90, 160, 112; 136 480, 512, 72, 72;
// 137 320, 512, 72, 72; 138 600, 544, 120, 40; the rest 0); the script values of commands 34 and
// 75 (1); the slot save file name "SAVE\SaveData.SAV".
#pragma once
#include <cstddef>
#include <cstdint>

// ---- Message window ------------------------------------------------------------------------------
void WakuBarRelayout();
class WakuBar;
// The message layer's "make the bar" step when it opens (the bar is made once a background is
// set); the bar shown or hidden; the owned bar deleted.
WakuBar* WakuBarMake();
void WakuBarShow(WakuBar* bar, int on);
void WakuBarDelete(WakuBar* bar);
class Panel;
// The bar as the panel the engine makes active; its control (9: the voice replay) enabled or
// disabled; no control hovered.
Panel* WakuBarPanel(WakuBar* bar);
void WakuBarEnableControl(WakuBar* bar, int control, int on);
void WakuBarClearHover(WakuBar* bar);
// The engine's bar operations: shown at its place (render non-zero: a frame too), slid in and out
// in n steps.
void ShowWakuBarNow(int render);
void SlideInWakuBar(int n);
void SlideOutWakuBar(int n);
// The backlog page whose first entry is top, and a frame when render is set.
void BacklogDrawPage(int32_t top, int render);

// ---- Screens and dialogs ------------------------------------------------------------------------
int MsgBox(const char* text_cp932, const char* caption_cp932, uint32_t type);
bool MsgDlgOpen();
bool TextEntryOpen();
bool PictureMenuOpen();
bool ConfigPage2Open();
// Settings screen 1 open when the quit command came from the menu: apply it; a changed full-screen
// choice closes it, flips the state and writes the FULLSCREEN line.
void ConfigPage1ApplyForQuit();
// Deletes and clears, each when present: settings screens 1 and 2, the save/load list and grid
// layouts, the picture menu, the choice panel, the gallery, the scene replay menu, the music room,
// the message dialog, the backlog window, the text-entry dialog, the focused edit box, the
// drop-down list.
void DeleteOpenScreens();
// Deletes and clears the picture-viewer buttons, the battle selection and the HP bar.
void DeleteLateScreens();

// ---- Menu commands and input --------------------------------------------------------------------
intptr_t OnCommand(uintptr_t wparam, intptr_t lparam);
void ToggleFullScreen();
void PostClick();
void EnableMenuBar(int on);
void RemoveMenuBar();
void OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t key_data_high);
void OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t key_data_high);
void OnMouseMove(uintptr_t keys, int x, int y);
void OnLButtonDown(uintptr_t keys, int x, int y);
void OnLButtonUp(uintptr_t keys, int x, int y);
void OnLButtonDblClk(uintptr_t keys, int x, int y);
void OnRButtonDown(uintptr_t keys, int x, int y);
void OnRButtonUp(uintptr_t keys, int x, int y);
void OnMButtonUp(uintptr_t keys, int x, int y);
void OnMouseWheel(int keys, int delta, int x, int y);
bool FocusEditExists();
void EditBoxOnChar(uint8_t c);
void EditBoxOnImeResult();
void EditBoxOnImeComposition();
void EditBoxRefresh();

// ---- Save data ----------------------------------------------------------------------------------
void CloseSaveFile();

// ---- State of other subsystems ------------------------------------------------------------------
extern int32_t g_MenuBarEnabled;
extern int32_t g_MenuItemMask;
extern uint8_t g_SuppressCount;
extern uint8_t g_ActivationClick;
extern int32_t g_HoverBarState;
// The cursor kept while the pointer is hidden (kArrowCursor, or 0 for none) and whether the
// automatic hiding over the picture has hidden it (shared with the interpreter and MsgBox).
constexpr int32_t kArrowCursor = 1;
extern int32_t g_SavedCursor;
extern uint8_t g_CursorHidden;
extern uint8_t g_Loading;
extern uint8_t g_ScriptQuitWait;
extern int32_t g_WakuBarOffsetY;  // the message window's offset while the bar slides
extern uint8_t g_CgViewerResult;
extern int32_t g_ExtraMode;
constexpr int kWakuButtonLayouts = 10;
constexpr int kWakuButtonWords = 6;
extern int32_t g_WakuButton[kWakuButtonLayouts][kWakuButtonWords];
