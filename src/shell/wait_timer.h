// The one wait timer of the game (id 10 on the main window) and its reasons: start and kill with
// the game mode saved and put back around the reasons that take the input, the tick handler, and
// the idle timeout of the picture menu.
#pragma once
#include <cstdint>

#include "shell/game_state.h"

// kill non-zero stops the timer (reason and ms are then not read); kill 0 starts it with reason
// every ms milliseconds. Does nothing while the main window does not exist.
void SetWaitTimer(int kill, int32_t reason, uint32_t ms);

// Handler of every timer message of the main window.
void OnTimer();

// Five minutes from now, back to the title unless restarted; sets game mode 8.
void StartIdleTimer();

// Draws and drops one random number: every tick and every pass of a wait stirs the generator.
void StirRandom();
