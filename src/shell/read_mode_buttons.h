// How the mouse buttons end skip and auto mode. g_ReadMode is 2 in skip mode and -2 in auto mode;
// a button first asks for the stop (1, -1: the mode goes on until the stop is made), and a later
// one, or one while the interpreter runs, makes it: the sound that fast reading held back starts
// (SyncSoundAfterSkip) and the read mode becomes 0, auto mode taking its speed from ASPEED again.
#pragma once

enum class ReadModeButton {
  kLeftPress,     // only while the window is active
  kLeftRelease,   // only while the window is active
  kMiddleRelease,
  kRightPress,    // only while the window is active
  kRightRelease,
};

// The rule for one button in the current read mode, game mode, busy byte and window activity.
// True when the handler goes on, false when the button has done all it does.
bool ReadModeButtonGoesOn(ReadModeButton button);

// The stop itself.
void StopFastReading();
