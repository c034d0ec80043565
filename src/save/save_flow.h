// The save and load flow: the commands that open and close the save and load screens, the quick
// save and the quick load with their common entry checks, the re-arming of the game after a load,
// the scene drawn again from its records, the save thumbnail, and two file utilities.
//
// Every refusal of the entry checks is silent. A load reads and checks its record before anything
// live changes: the tear-down (screens, the picture menu, the battle panels, sounds) runs only once
// the record is known to be loadable (g_LoadTearDown, called by the save file's loads).
#pragma once
#include <cstddef>
#include <cstdint>

// The four commands the entry checks guard.
enum class SaveLoadCommand { kSave, kLoad, kQuickSave, kQuickLoad };

// The screens' side of the flow; each is installed by the screen that provides it (an empty entry
// does nothing).
struct SaveFlowLinks {
  // The screen of the layout (0 list, 1 grid) for save (1) or load (0), made the active panel.
  // Without it the save and load screen commands do nothing.
  void (*create_screen)(int layout, int save_mode) = nullptr;
  void (*delete_screen)() = nullptr;            // the open save or load screen, when one exists
  void (*delete_picture_menu)() = nullptr;      // the script's picture menu, when one exists
  void (*recreate_picture_menu)() = nullptr;    // a new one, active, faded in, music, idle timer
};
extern SaveFlowLinks g_SaveFlowLinks;

extern int32_t g_SaveMode;  // 1 the save screen, 0 the load screen

// The save screen's comment buffer (the text-entry dialog writes the slot's comment into it).
constexpr int kPathBufSize = 512;
extern char g_PathBuf[kPathBufSize];

// The common entry checks. True when the command may go on; *killed_click_wait (may be null) then
// says whether a running click wait was stopped (the command arms it again when it stays).
bool SaveLoadEntryPasses(SaveLoadCommand command, bool* killed_click_wait);

void OpenSaveScreen();
void OpenLoadScreen();
// Called with g_Result set: a slot index of the page, or 99 when the screen is left.
void CloseSaveScreen();
void CloseLoadScreen();
void QuickSave();
void QuickLoad();
// The screen of the current layout for save (1) or load (0), active, a frame drawn, the pointer
// moved to (24, 36) or (128, 36).
void CreateSaveLoadScreen(int save_mode);
// After a record was loaded: the menu items, the click wait or the interpreter run, the menu bar.
void ReArmAfterLoad();

// The thumbnail of the current scene into the engine's thumbnail buffer: the gallery cell of a
// gallery picture, else the screen shrunk.
void MakeSaveThumbnail();
// 7 when the file-name part of the background name begins with 'U', else 6.
int GetCgNameLength();
// The gallery cell of the seen-picture list index i: page 1..3 and cell position; false when the
// index is outside the gallery or the page starts do not place it on a page.
bool GalleryCellOf(int index, int* page, int* x, int* y);

// Draws the stored scene again; fade is the transition time (0 when the background is forced to
// redraw in live play).
void RebuildScene(int fade);
// 1 when the interpreter waits in its own save or load command.
int IsInScriptSaveLoad();
// The scenario file (the install folder followed by name) read whole into the scenario buffer.
bool LoadScenarioFile(const char* name);
// Free bytes on the file system of the current folder, at most 0xFFFFFFFF; 0 (the player told)
// when it cannot be found out.
uint32_t GetFreeDiskSpace();

// Start-up installs the flow's entries of the input routing and the load's tear-down.
void InstallSaveFlow();
