// The message window under the mouse (game mode 0): which of its buttons a point hits, in the
// fixed order with the script's switches, and what a release there does: a button's action, or
// the advance of the story.
#pragma once
#include <cstdint>

// A hit on the skip button while the script forbids skipping: the click is ignored whole.
constexpr int kHitIgnoresClick = -1;

// The first hit in the fixed order: the skip button (only with script value 143; without it
// kHitIgnoresClick), the backlog-type, auto, save, load, settings, quick-save, quick-load and lock
// buttons, then the voice-replay square. save_checks: the load buttons also need the save file
// check (0 or more for load, above 0 for quick load); the move handler tests without them, and
// a forbidden skip button there counts as no hit.
int HitWindowButton(int x, int y, bool save_checks);

// The save file check through the save-data entry (-1 while none is installed).
int CheckSaveFileNow();

// The release in mode 0 at (x, y). Returns the command id to send to the window once the
// handler's guard is off (0: none).
uint32_t MessageWindowRelease(int x, int y);

// The voice of the page spoken again (the replay square).
void ReplayPageVoice();
