// The files of music, voice effects and sound effects, and the sound-effect queue.
#include <cstdio>
#include <cstring>

#include "save/options.h"
#include "shell/menu_strings.h"
#include "sound/sound_control.h"

namespace {

const char* Prefix() { return g_FilePrefix != nullptr ? g_FilePrefix : ""; }
const char* Folder() { return g_DiscFolder != nullptr ? g_DiscFolder : ""; }

// installed: base + kind folder; else the data medium's root and folder.
void BuildPath(char* out, size_t cap, bool installed, const char* kind, char letter, const char* ext, int n) {
  if (cap == 0) return;
  int r;
  if (installed) {
    r = std::snprintf(out, cap, "%s%s\\%s%c%03d.%s", g_InstallDir, kind, Prefix(), letter, n, ext);
  } else {
    r = std::snprintf(out, cap, "%s\\%s\\%s\\%s%c%03d.%s", g_DiscRoot, Folder(), kind, Prefix(), letter, n, ext);
  }
  if (r < 0 || static_cast<size_t>(r) >= cap) out[0] = '\0';  // a cut path would name another file
}

}  // namespace

void BuildBgmPath(char* out, size_t cap, int n) { BuildPath(out, cap, g_InstMus == 1, "MUS", 'M', "ogg", n); }
void BuildVsePath(char* out, size_t cap, int n) { BuildPath(out, cap, g_InstSnd == 1, "VSE", 'V', "OGG", n); }
void BuildSePath(char* out, size_t cap, int n) { BuildPath(out, cap, g_InstSnd == 1, "SND", 'W', "wav", n); }
void BuildSePath(char* out, int n) { BuildSePath(out, 260, n); }

void QueueSe(int n, int32_t arg) {
  if (g_SeQueueCount < 0 || g_SeQueueCount >= kSeQueueSlots) return;
  BuildSePath(g_SeQueue[g_SeQueueCount], sizeof g_SeQueue[0], n);
  g_SeQueueArg[g_SeQueueCount] = arg;
  ++g_SeQueueCount;
}
