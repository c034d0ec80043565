// The screenshot command: the scene (or the background's own picture) saved as "BMP\<names>.BMP".
//
// The names come from the scene records, which save files restore: each is taken up to its 16
// bytes, and a name that could leave the folder (a separator, a drive colon, "..") refuses the
// screenshot. The player is told the file's name, or why it was not written.
#include <cstdint>
#include <cstring>
#include <string>

#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "platform/system.h"
#include "save/options.h"
#include "script/picture_path.h"
#include "script/scene_layers.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_strings.h"
#include "shell/msg_box.h"
#include "shell/wndproc.h"

namespace {

// The backgrounds saved as their own picture rather than as the composed scene.
const char* const kSinglePictureNames[] = {""};

// The name field up to its 16 bytes; false when it is unsafe in a file name.
bool TakeName(const char* field, std::string* out) {
  const size_t n = strnlen(field, kSceneNameSize);
  const std::string name(field, n);
  if (name.find_first_of("\\/:") != std::string::npos || name.find("..") != std::string::npos) {
    return false;
  }
  *out = name;
  return true;
}

bool IsSinglePicture(const std::string& bg) {
  for (const char* s : kSinglePictureNames) {
    if (bg == s) return true;
  }
  return false;
}

// What a screenshot of this screen size needs on the disk at least (a 24-bit picture).
uint64_t SmallestFile() { return uint64_t{54} + uint64_t(g_ScreenWidth > 0 ? g_ScreenWidth : 0) * 3 *
                                               uint64_t(g_ScreenHeight > 0 ? g_ScreenHeight : 0); }

void Tell(const std::string& utf8) {
  MsgBox(plat::Utf8ToCp932(utf8).c_str(), g_Title != nullptr ? g_Title : "", 0);
}

}  // namespace

bool BuildScreenshotName(char* out, size_t cap, bool* single) {
  if (cap > 0) out[0] = '\0';
  std::string bg;
  if (!TakeName(g_BgName, &bg)) return false;
  *single = IsSinglePicture(bg);
  std::string name = "BMP\\" + bg;
  if (!*single) {
    for (int slot = 0; slot < 3; ++slot) {
      std::string c;
      if (!TakeName(g_SceneLayers[slot].name, &c)) return false;
      if (c != "NULL") name += c;
    }
  }
  name += ".BMP";
  if (name.size() + 1 > cap) return false;
  std::memcpy(out, name.c_str(), name.size() + 1);
  return true;
}

void SaveBmp() {
  g_ActivationClick = 0;
  const uint8_t asking = g_QuitAsking;
  g_QuitAsking = 1;
  char file[160];
  bool single = false;
  uint32_t written = 0;
  uint64_t space = UINT64_MAX;
  const bool have_space = plat::FreeDiskBytes(".", &space);
  if (BuildScreenshotName(file, sizeof file, &single) && g_Gfx != nullptr) {
    if (single) {
      char path[kCgPathSize];
      MakeCgPath(path, sizeof path, g_BgName);
      written = g_Gfx->SaveImageAsBmp(path, file, space);
    } else {
      written = g_Gfx->SaveSceneAsBmp(space, file);
    }
  }
  if (written != 0) {
    MsgBox((std::string(file) + plat::Utf8ToCp932(" を作成しました。")).c_str(), g_Title != nullptr ? g_Title : "", 0);
  } else if (have_space && space < SmallestFile()) {
    Tell("ディスクの空き容量が足りないため、BMPファイルを保存できませんでした。");
  } else {
    Tell("BMPファイルを書き込めなかったため、保存できませんでした。");
  }
  g_QuitAsking = asking;
}
