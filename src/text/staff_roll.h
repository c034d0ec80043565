// The staff roll: its picture list and voice timeline (set by script commands 146 and 147), the
// credit lines, and command 145, which runs GfxEngine::PlayStaffRoll (staff_roll.cpp) over them.
//
// Picture entry i (0..9): a loose picture record "<name>.IAF" below the game folder, faded in
// from second g_StaffPicStart[i] of the roll and out from second g_StaffPicEnd[i]. Cue i (0..15):
// a voice clip (archive, offset) at g_StaffCueTime[i] ms; kStaffNone in any field plays nothing.
// Both lists keep their entries after a roll, so a second roll repeats them.
#pragma once
#include <cstdint>

#include "script/command.h"

constexpr int kStaffPicSlots = 10;
constexpr int kStaffPicNameSize = 32;   // a name of up to 27 bytes and ".IAF"
constexpr int kStaffCueSlots = 16;
constexpr int kStaffLineCount = 146;
constexpr int32_t kStaffFadeStepMs = 150;
constexpr uint32_t kStaffNone = 0xFFFFFFFFu;
constexpr int kStaffEndFlag = 86;       // the scenario flag of a roll seen

extern char g_StaffPicNames[kStaffPicSlots][kStaffPicNameSize];
extern const char* g_StaffPicList[kStaffPicSlots];  // null: never given
extern int32_t g_StaffPicCount;
extern uint32_t g_StaffPicStart[kStaffPicSlots];    // seconds from the roll's start
extern uint32_t g_StaffPicEnd[kStaffPicSlots];      // 999 for entry 0, 0 for the others at start
extern int32_t g_StaffCueCount;
extern uint32_t g_StaffCueTime[kStaffCueSlots];     // ms from the roll's start
extern uint32_t g_StaffCueArchive[kStaffCueSlots];
extern uint32_t g_StaffCueOffset[kStaffCueSlots];

// The credits: lines 0..32 and 113..145 empty (the text scrolls in from below and out at the top).
extern const char* const g_StaffLines[kStaffLineCount];

// The lists back to their start values (tests and a new game process).
void ResetStaffRollLists();

// 145 w music, w loops, w ms per pixel; 146 w i, s name, w start, w end (i 255 resets the
// list); 147 w i, w tenths, w archive, d offset (i 0 resets the timeline first). An index past
// its list is read and stores nothing.
CmdResult CmdStaffRoll();
CmdResult CmdStaffRollFile();
CmdResult CmdStaffRollStep();
void RegisterStaffRollCommands(CommandHandler* table);
