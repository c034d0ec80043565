// The menu commands' state, apart from their code so that a test may record any command.
#include "shell/menu_commands.h"

int32_t g_MenuBarEnabled = 1;
uint8_t g_CommandRunning = 0;
int32_t g_MenuItemMask = 0;
int32_t g_FullScreenSwitching = 0;
uint8_t g_ReturnTarget = 0;
int32_t g_ReplayScene = 0;
uint8_t g_ReturnPending = 0;
