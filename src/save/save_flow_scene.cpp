// The scene drawn again after a load, the save thumbnail, and the flow's two file utilities.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/bmp_image.h"
#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "screens/extras_pages.h"
#include "script/display_routines.h"
#include "script/picture_path.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/rewind_ring.h"
#include "shell/game_state.h"
#include "shell/init_game.h"
#include "shell/input_links.h"
#include "shell/menu_strings.h"
#include "shell/msg_box.h"
#include "shell/utilities.h"

namespace {

// Redraws the stored scene from the layer records and picture names, and makes the save thumbnail.
// For the thumbnail, the background name is looked up in the seen-picture list, its index is
// turned into a page and cell, and that cell is cut from the gallery sheet; a failure on the way
// falls back to shrinking the screen. The rest reads a scenario under a borrowed name, measures
// free space and installs the flow's callbacks.
constexpr int32_t kCellWidth = 120, kCellHeight = 144, kCellColumns = 5;


// Compares at most n characters without regard to case. Names that end together before n are
// equal, while "ab" and "abc" differ at the third character when n is 6.
bool SameStart(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::toupper(x) != std::toupper(y)) return false;
    if (x == 0) return true;
  }
  return true;
}

// The first match wins. The count is capped at kChkNameRoom so the loop stays inside the list, and
// null entries are passed over.
int FindSeenPicture(const char* bg) {
  const int n = GetCgNameLength();
  const int count = g_ChkNameCount < kChkNameRoom ? g_ChkNameCount : kChkNameRoom;
  for (int i = 0; i < count; ++i) {
    if (g_ChkNameStr[i] != nullptr && SameStart(bg, g_ChkNameStr[i], n)) return i;
  }
  return -1;
}

// Cuts the gallery cell of seen-picture index i into the thumbnail buffer; false when the cell
// does not lie wholly inside its gallery sheet.
bool CutGalleryCell(int index) {
  int page = 0, x = 0, y = 0;
  if (g_Gfx == nullptr || !GalleryCellOf(index, &page, &x, &y)) return false;
  char name[16];
  std::snprintf(name, sizeof name, "MENUCG%d1", page);
  char path[kCgPathSize];
  CgPathOrEmpty(path, name);
  if (path[0] == '\0') return false;
  g_Gfx->CutImagePart(path, 0, 0, -1, -1);
  BmpView sheet;
  if (!ParseBmp(g_Gfx->m_cutBmp, sizeof g_Gfx->m_cutBmp, &sheet)) return false;
  // The sum is widened to 64 bits so it cannot overflow. A cell at x 480 needs a sheet at least
  // 600 wide.
  if (int64_t{x} + kCellWidth > sheet.width || int64_t{y} + kCellHeight > sheet.height) return false;
  g_Gfx->MakeIcon(nullptr, path, x, y);
  return true;
}

}  // namespace

int GetCgNameLength() {
  const char* leaf = std::strrchr(g_BgName, '\\');
  leaf = leaf != nullptr ? leaf + 1 : g_BgName;
  return leaf[0] == 'U' ? 7 : 6;
}

// Works in two steps, from picture index to group through g_GalleryStart, then from group to page
// through g_GalleryCounts. The outputs are written only on success.
bool GalleryCellOf(int index, int* page, int* x, int* y) {
  if (index < 0 || index >= kGalleryPictureTotal) return false;
  int group = -1;
  for (int g = 0; g < kGalleryGroupCount; ++g) {
    // The last group has no successor, so it ends at the picture total. A group starting where the
    // next one starts holds no index.
    const int32_t next = g + 1 < kGalleryGroupCount ? g_GalleryStart[g + 1] : kGalleryPictureTotal;
    if (g_GalleryStart[g] <= index && index < next) {
      group = g;
      break;
    }
  }
  if (group < 0) return false;
  int p = 0;
  // The first group of page k + 1 is the running sum k of the gallery counts.
  for (int k = 0; k < kGalleryCountGroups; ++k) {
    // There is no break, so the last page starting at or before the group wins. With starts 0, 10
    // and 25, group 12 gives page 2.
    if (g_GalleryCounts[k] <= group && (k == 0 || g_GalleryCounts[k] > g_GalleryCounts[k - 1])) p = k + 1;
  }
  if (p == 0) return false;
  // Cells run row by row, five to a row: c = 7 is column 2, row 1, so x = 240 and y = 144.
  const int c = group - g_GalleryCounts[p - 1];
  if (c < 0) return false;
  *page = p;
  *x = (c % kCellColumns) * kCellWidth;
  *y = (c / kCellColumns) * kCellHeight;
  return true;
}

void MakeSaveThumbnail() {
  const int i = FindSeenPicture(g_BgName);
  if (i >= 0 && CutGalleryCell(i)) return;
  if (g_Gfx != nullptr) g_Gfx->MakeThumbnail(nullptr);
}

void RebuildScene(int fade) {
  const int32_t time = g_ForceRedraw != 0 && g_RewindIndex == kRewindLive ? 0 : fade;
  bool characters = false;
  for (int i = 0; i < 3; ++i) characters = characters || !SceneNameIs(g_SceneLayers[i].name, "NULL");
  SceneLayer& bg = g_SceneLayers[kBgLayer];
  if (!characters) {
    if (bg.filterKind != 0 && g_Gfx != nullptr) {
      char path[kCgPathSize];
      CgPathOrEmpty(path, g_BgName);
      g_Gfx->CrossfadeBackground(path, time);
    } else {
      ScriptShowCg(g_BgName, 0, 0, g_ScreenWidth, g_ScreenHeight, time, 0);
    }
  } else {
    // The name is copied out before g_BgName is cleared, because the copy is what
    // ScriptShowStanding receives as the background. The fade time plays no part on this path.
    char kept[kSceneNameSize];
    std::memcpy(kept, g_BgName, sizeof kept);
    kept[kSceneNameSize - 1] = '\0';
    std::memset(g_BgName, 0, sizeof g_BgName);
    char names[3][kSceneNameSize];
    for (int i = 0; i < 3; ++i) {
      std::memcpy(names[i], g_SceneLayers[i].name, kSceneNameSize);
      names[i][kSceneNameSize - 1] = '\0';
    }
    ScriptShowStanding(names[0], names[1], names[2], kept, 0, 0, 0);
  }
  // Comes after the background and characters are requested; an empty name, a first parameter of
  // -1 or a zero second one means no band.
  if (g_FullPicName[0] != '\0' && g_FullPicParam1 != -1 && g_FullPicParam2 != 0 && g_Gfx != nullptr) {
    char path[kCgPathSize];
    CgPathOrEmpty(path, g_FullPicName);
    g_Gfx->SlideInBandAt(-1, g_FullPicParam1, g_FullPicParam2, path);
  }
}

bool LoadScenarioFile(const char* name) {
  if (name == nullptr || g_ScenarioName == nullptr || std::strcmp(name, g_ScenarioName) == 0)
    return ReadScenarioFile();
  const char* kept = g_ScenarioName;
  // ReadScenarioFile takes no name and works from this global, so it is swapped for the call and
  // put back whether or not the read succeeds.
  g_ScenarioName = name;
  const bool ok = ReadScenarioFile();
  g_ScenarioName = kept;
  return ok;
}

uint32_t GetFreeDiskSpace() {
  uint64_t free_bytes = 0;
  const plat::FileError e = plat::FreeSpace(".", &free_bytes);
  // Capped rather than cut to 32 bits: 6 GiB free would otherwise come out as 2 GiB.
  if (e == plat::FileError::kNone) return free_bytes >= 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(free_bytes);
  char text[256];
  std::snprintf(text, sizeof text,
                "ドライブ %s の空き容量が分かりません。\nセーブを中止します。\n(エラー %d)",
                plat::CurrentFolder().c_str(), static_cast<int>(e));
  MsgBox(plat::Utf8ToCp932(text).c_str(), plat::Utf8ToCp932("セーブ").c_str(), 0);
  // The entry checks refuse every save and load command while g_Busy is set.
  g_Busy = 0;
  return 0;
}

namespace save_flow {
void LoadTearDown();
}

void InstallSaveFlow() {
  g_InputLinks.close_load_screen = CloseLoadScreen;
  g_InputLinks.close_save_screen = CloseSaveScreen;
  g_InputLinks.save_load_opened_by_script = [] { return IsInScriptSaveLoad() != 0; };
  g_LoadTearDown = save_flow::LoadTearDown;
}
