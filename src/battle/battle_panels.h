// The HP bar and the action panel as the rest of the game reaches them: the battle rules'
// calls (g_BattleLinks), the frame's draws (g_FrameLinks), the input routing of mode 29
// (g_InputLinks) and the device reset's release and rebuild (g_DeviceResetLinks), installed at
// start-up.
#pragma once
#include <cstdint>

// A new HP bar at hp of max, shown (an old one deleted first); the bar deleted.
void CreateHpBar(int32_t hp, int32_t max);
void DeleteHpBar();
// The action panel made and active; closed (no active panel) and deleted. The message window's
// open flag is kept as the panel found it: hovering marks the window open for the help lines.
void OpenBattleSelect();
void CloseBattleSelect();

void InstallBattlePanelLinks();

// Shutdown: deletes and clears the battle selection and the HP bar (after the other screens).
void DeleteLateScreens();
