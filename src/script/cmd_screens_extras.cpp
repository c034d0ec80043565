// The extras' screen commands: the music room (102), the picture gallery (103) with its next
// picture (104), and the scene replay list (108). Each opens its menu over a black screen and
// yields in the menu's mode; the re-entry closes the menu to black and turns the menu's answer
// into the variable: the gallery's chosen cell into its group's first seen picture, the scene
// list's cell into the scene to play (101 + its place in the scene list).
#include <cstring>

#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "screens/cg_next_wnd.h"
#include "screens/extra_menu.h"
#include "script/cmd_screens.h"
#include "script/command.h"
#include "script/display_routines.h"
#include "script/interpreter.h"
#include "script/picture_steps.h"
#include "script/play_control.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_strings.h"
#include "shell/utilities.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"

char g_GalleryPicName[kGalleryNameSize] = {};
int32_t g_ExtraMode = 0;       // 3 while a scene of the extras is replayed
uint32_t g_MenuVarIndex = 0;   // the script variable of the list's page
int32_t g_MenuItemIndex = 0;   // the current item (the system-voice command reads it)

namespace {

constexpr uint32_t kResumeMusicRoom = 102;
constexpr uint32_t kResumeGallery = 103;
constexpr uint32_t kResumeSceneList = 108;
constexpr int32_t kGalleryMode = 2;
constexpr int32_t kSceneReplayMode = 3;
constexpr int32_t kKeptTrack = 6;   // goes on playing into the lists
constexpr int32_t kListTrack = 17;  // the lists' own music
constexpr int kLastCellResult = 20;
constexpr int kFirstLeavingSceneResult = 23;
constexpr int kFirstScene = 101;

// The scenes in the order the scene list numbers them: 1 to 82, then four unused places (0).
constexpr int kSceneIdCount = 86;
constexpr int kSceneIdsUsed = 82;
struct SceneIds {
  uint8_t ids[kSceneIdCount] = {};
  constexpr SceneIds() {
    for (int j = 0; j < kSceneIdsUsed; ++j) ids[j] = static_cast<uint8_t>(j + 1);
  }
};
constexpr SceneIds kSceneIds;

int32_t s_savedOptBgm = 1;  // the music switch while the music room is open

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The scene's names as a black screen leaves them: background "BLACK", no characters.
void BlackScreenNames() { StepBackgroundRecord("BLACK"); }

// The screen faded to black (unless it is already), for a menu to open over.
void BlackScreen() {
  if (!Is(g_BgName, "BLACK")) {
    const int32_t fade = !IsSkipping() && g_EffectSpeed != 0 && g_WindowActive != 0 ? 10 : 0;
    ScriptShowCg("BLACK", 0, 0, g_ScreenWidth, g_ScreenHeight, fade, 0);
  }
  BlackScreenNames();
}

void StopMusicUnlessKept() {
  if (g_BgmNo != 0 && g_BgmNo != kKeptTrack) PlayBgm(0, 0, 0);
}

void MakeActive(Panel* panel) {
  if (g_Gfx != nullptr) g_Gfx->SetActivePanel(panel);
}

void Release(Panel* panel) {
  if (g_Gfx != nullptr && g_Gfx->IsActivePanel(panel) != 0) g_Gfx->SetActivePanel(nullptr);
  delete panel;
}

// The list cell of a menu's answer (1..20, row-major), or null for one that is no cell.
const uint8_t* ChosenCell(int result) {
  if (result < 1 || result > kLastCellResult) return nullptr;
  const int k = result - 1;
  return &g_ListCells[k / kListColumns + kListRows * (k % kListColumns)];
}

// The picture name of gallery item i from the seen-picture list, null for none.
const char* ItemName(int item) {
  if (item < 0 || item >= g_ChkNameCount || item >= kChkNameRoom) return nullptr;
  const char* name = g_ChkNameStr[item];
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}

// The gallery picture becomes the scene's background.
void TakeGalleryPicture(const char* name) {
  CopyNameCut(g_GalleryPicName, sizeof g_GalleryPicName, name);
  StepBackgroundRecord(name);
}

void LeaveGallery() {
  g_ExtraMode = 0;
  g_GalleryPicName[0] = '\0';
  g_ResumeOp = 0;
}

// The place of a scene number in the scene list, -1 when it is none of its scenes (the unused
// places hold no scene).
int ScenePlace(uint8_t scene) {
  if (scene == 0) return -1;
  for (int j = 0; j < kSceneIdCount; ++j) {
    if (kSceneIds.ids[j] == scene) return j;
  }
  return -1;
}

// A list just made: active, shown with its fade-in and the lists' music, waited on in its mode.
CmdResult WaitInList(ExtraMenu& list, uint8_t mode, uint32_t resume) {
  MakeActive(&list);
  list.PageTransition(0);
  PlayBgm(kListTrack, 0xFF, 0);
  g_Result = 0;
  g_GameMode = mode;
  g_ResumeOp = resume;
  return CmdResult::Yield;
}

void CloseScreenToReading() {
  g_ResumeOp = 0;
  g_GameMode = GameMode::kReading;
  g_ResumeOffset = 0;
}

}  // namespace

void RestoreMusicRoomSetting() { g_OptBgm = s_savedOptBgm; }

CmdResult CmdRunMusicRoom() {
  g_NoReadSkip = 1;
  SyncSoundAfterSkip();
  if (g_ResumeOp != kResumeMusicRoom) {
    if (g_CgViewerResult == kViewerAuto) g_CgViewerResult = kViewerNone;
    BlackScreen();
    PlayBgm(0, 0, 0);
    s_savedOptBgm = g_OptBgm;
    g_OptBgm = 1;
    DeleteExtrasMenus();
    g_BgmMenu = new BgmMenu();
    MakeActive(g_BgmMenu);
    g_BgmMenu->PageTransition(0);
    g_Result = 0;
    g_GameMode = GameMode::kMusicRoom;
    g_ResumeOp = kResumeMusicRoom;
    return CmdResult::Yield;
  }
  BlackScreenNames();
  RestoreMusicRoomSetting();
  ScriptSetVar(ScriptReadU16(), g_Result);
  CloseScreenToReading();
  g_Result = 0;
  if (g_BgmMenu != nullptr) g_BgmMenu->PageTransition(3);
  Release(g_BgmMenu);
  g_BgmMenu = nullptr;
  return CmdResult::Continue;
}

CmdResult CmdRunCgGallery() {
  g_NoReadSkip = 1;
  SyncSoundAfterSkip();
  if (g_ResumeOp != kResumeGallery) {
    g_ExtraMode = kGalleryMode;
    BlackScreen();
    StopMusicUnlessKept();
    g_MenuVarIndex = ScriptReadU16();
    DeleteExtrasMenus();
    g_CgMenu = new CgMenu(ScriptGetVar(g_MenuVarIndex));
    return WaitInList(*g_CgMenu, GameMode::kGallery, kResumeGallery);
  }
  g_ReplayScene = ScriptGetVar(g_MenuVarIndex);
  g_GameMode = GameMode::kReading;
  g_ResumeOffset = 0;
  if (g_CgMenu != nullptr) g_CgMenu->PageTransition(3);
  Release(g_CgMenu);
  g_CgMenu = nullptr;
  BlackScreenNames();
  ScriptSetVar(ScriptReadU16(), g_Result);
  // A cell that holds no group (empty, locked, or no cell at all) leaves as the buttons do.
  const uint8_t* cell = ChosenCell(g_Result);
  const int item = cell != nullptr && *cell < kCellEmpty ? NextSeenItem(*cell, -1) : -1;
  const char* name = ItemName(item);
  if (name == nullptr) {
    LeaveGallery();
    return CmdResult::Continue;
  }
  g_Result = static_cast<uint8_t>(g_Result - 1);
  g_MenuItemIndex = item;
  TakeGalleryPicture(name);
  ScriptShowCg(name, 0, 0, g_ScreenWidth, g_ScreenHeight, g_EffectSpeed / 10, 0);
  g_ResumeOp = 0;
  return CmdResult::Continue;
}

CmdResult CmdGalleryNext() {
  const int item = NextSeenItem(GalleryGroupOf(g_MenuItemIndex), g_MenuItemIndex);
  const uint16_t var = ScriptReadU16();
  const char* name = ItemName(item);
  if (name == nullptr) {
    g_MenuItemIndex = 0;
    ScriptSetVar(var, 0);
    g_Result = 0;
    return CmdResult::Continue;
  }
  g_MenuItemIndex = item;
  ScriptSetVar(var, 1);
  TakeGalleryPicture(name);
  if (g_EffectSpeed != 0) {
    ScriptShowOverlay(name, 5, 0, 0, 0);
  } else {
    ScriptShowCg(name, 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
  }
  return CmdResult::Continue;
}

CmdResult CmdRunSceneGallery() {
  SyncSoundAfterSkip();
  if (g_ResumeOp != kResumeSceneList) {
    if (g_CgViewerResult == kViewerAuto) g_CgViewerResult = kViewerNone;
    g_ExtraMode = kSceneReplayMode;
    BlackScreen();
    g_NoReadSkip = 1;
    g_MenuVarIndex = ScriptReadU16();
    StopMusicUnlessKept();
    DeleteExtrasMenus();
    g_SceneMenu = new SceneMenu(ScriptGetVar(g_MenuVarIndex));
    return WaitInList(*g_SceneMenu, GameMode::kSceneReplay, kResumeSceneList);
  }
  CloseScreenToReading();
  if (g_SceneMenu != nullptr) g_SceneMenu->PageTransition(3);
  Release(g_SceneMenu);
  g_SceneMenu = nullptr;
  BlackScreenNames();
  const uint16_t var = ScriptReadU16();
  const uint8_t* cell = g_Result < kFirstLeavingSceneResult ? ChosenCell(g_Result) : nullptr;
  const int place = cell != nullptr ? ScenePlace(*cell) : -1;
  if (place < 0) {
    // The list was left (or the cell holds no scene of the list).
    ScriptSetVar(var, g_Result);
    g_ExtraMode = 0;
  } else {
    ScriptSetVar(var, static_cast<uint16_t>(place + kFirstScene));
  }
  ScriptSetVar(g_MenuVarIndex, static_cast<uint16_t>(g_ListPageIndex + 1));
  g_Result = 0;
  return CmdResult::Continue;
}
