// Stand-ins for what startup_pending.h lists: weak, each call says once that it waits.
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

// Says once on stderr which call still waits for its owner.
[[maybe_unused]] void Waiting(const char* name) {
  static std::set<std::string> told;
  if (!told.insert(name).second) return;
  std::string line = std::string("waiting: ") + name + "\n";
  plat::DebugOutput(line.c_str());
}

}  // namespace

PENDING int32_t g_ExtraMode = 0;
PENDING uint8_t g_IgnoreNextRelease = 0;
PENDING uint32_t g_MenuVarIndex = 0;
PENDING int32_t g_MenuItemIndex = 0;
PENDING int32_t g_BgScrollWords[2] = {};
PENDING char g_PathBuf[kPathBufSize] = {};
