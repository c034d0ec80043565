// Stand-ins for the calls listed in startup_pending.h: weak, each says once which call waits.
#include "shell/startup_pending.h"

#include <cstring>
#include <set>
#include <string>

#include "graphics/gfx_engine.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "platform/window.h"
#include "save/options.h"
#include "shell/menu_resources.h"
#include "shell/startup.h"

#define PENDING __attribute__((weak))

namespace {

void Waiting(const char* name) {
  static std::set<std::string> told;
  if (!told.insert(name).second) return;
  std::string line = std::string("waiting: ") + name + "\n";
  plat::DebugOutput(line.c_str());
}

}  // namespace



PENDING bool TextEntryOpen() { return false; }

PENDING bool FocusEditExists() { return false; }
PENDING void EditBoxOnChar(uint8_t) { Waiting("EditBoxOnChar"); }
PENDING void EditBoxOnImeResult() { Waiting("EditBoxOnImeResult"); }
PENDING void EditBoxOnImeComposition() { Waiting("EditBoxOnImeComposition"); }
PENDING void EditBoxRefresh() { Waiting("EditBoxRefresh"); }

PENDING int32_t g_ExtraMode = 0;
PENDING uint8_t g_IgnoreNextRelease = 0;
PENDING uint32_t g_MenuVarIndex = 0;
PENDING int32_t g_MenuItemIndex = 0;
PENDING int32_t g_BgScrollWords[2] = {};
PENDING char g_PathBuf[kPathBufSize] = {};
