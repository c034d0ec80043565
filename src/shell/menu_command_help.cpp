// The help file: the system strings file names it (its data folder's base name + ".chm"), so it
// is taken as a data name below the game folder and handed to the desktop as one argument.
#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/menu_commands.h"
#include "shell/menu_strings.h"

void OpenHelp() {
  if (IsCommandBlocked(BlockList::kHelp) != 0) return;
  if (g_DiscFolder == nullptr || g_DiscFolder[0] == '\0') return;
  const std::string name = std::string(g_DiscFolder) + ".chm";
  std::string real;
  if (!plat::ResolveGamePath(name.c_str(), plat::PathOrigin::kData, &real)) return;
  plat::OpenWithShell(plat::Utf8ToCp932(real).c_str());
}
