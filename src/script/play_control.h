// Play control: normal reading, auto mode and skipping. g_ReadMode (script_state.h) is 0 normal,
// positive skip, negative auto; the input handlers write 1 and -1 for a requested stop, which
// every test here still counts as skip and auto.
//
// Fast reading ("skipping", IsSkipping): skip mode, or auto mode over text read before with
// KIDOKU (g_ReadSkip), or the skip key held. While it lasts the sound commands only record the
// music and looping voice effect that are wanted; SyncSoundAfterSkip starts them when it ends.
#pragma once
#include <cstdint>

#include "script/command.h"

extern uint8_t g_ReadSkip;          // the current message was read before and KIDOKU skips it
extern uint8_t g_ScriptSwitch143;   // the current text may be skipped (read, or MIDOKU); also 143
extern int32_t g_SkipKeyHeld;       // 1 while the skip key holds the script (keyboard input)

// What play control adds to the skipping test (g_ScriptRunLinks.is_skipping): auto mode over
// read text, or the skip key.
bool FastReadingBeyondSkip();

// g_LastScriptTime = now, so that presses made before are dropped.
void StampInputTime();

// Leaves fast reading and starts the wanted music and looping voice effect: skip mode ends with
// SKIPSTOP, auto mode stays, and AUTOSTOP then ends auto mode. A call nested in one that runs
// (from a handler inside one of its waits) returns at once.
void SyncSoundAfterSkip();
// When fast reading goes on past a choice or a battle panel: the voice and the sound effect stop
// and the music playing becomes the wanted one.
void SilenceForSkip();

// 1 when the script has started and stands at a message (or, in the backlog, at a choice).
int IsScriptAtMessage();

// The newest rewind record takes the speaker and its name variant (live play only).
void SnapshotSpeaker();

// The pause of auto mode after a page of length expanded bytes: the message's voice to its end,
// else g_AutoSpeed x max(length, 100) ms. 1 go on, 0 a click ended it, -1 auto mode ended.
int AutoWait(int32_t length);

// Read marks turned into the read state, read skip and the modes, for the message g_MessageId.
void ReadSkipDecision();

// 142 (w): 0 ends skip or auto mode, 1 skip mode only, other values nothing.
CmdResult CmdStopSkip();
