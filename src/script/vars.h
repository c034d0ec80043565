// The scenario's own state beside the 1024 script variables (g_ScriptVars in image.h, read and
// written only through ScriptGetVar / ScriptSetVar of command.h): the visit counters, the last
// value of the no-repeat random command, and the values other subsystems hand to the script's
// small getters.
#pragma once
#include <cstdint>

constexpr int kVisitCounterCount = 2048;
constexpr int kGalleryNameSize = 16;

// One counter per message id; part of a save record.
extern uint32_t g_VisitCounters[kVisitCounterCount];
// The last value given by command 166, 0 before the first.
extern int32_t g_LastRandom4;
// Where the title sequence returned from (0 a plain start, 1 the menu, 2 the gallery, 3 the scene
// replay menu) and the replay scene chosen; the return to the title sets them (defined with the
// menu commands, shell/menu_commands.h).
extern uint8_t g_ReturnTarget;
extern int32_t g_ReplayScene;

// The count of message id; 0 for an id outside the counters.
uint32_t VisitCount(uint32_t id);
// Counts one visit of message id (the counted message-id command); an id outside is ignored.
void CountVisit(uint32_t id);
void ClearVisitCounters();

// 1 after a handled release or Esc (the mouse and key routing, shell/input_state.cpp).
extern int32_t g_InputValue;
// State read by the getters whose owners are not in the tree yet. vars.cpp holds weak stand-ins
// (empty); the owner's definition replaces them, and the owner deletes the stand-in then.
extern char g_GalleryPicName[kGalleryNameSize];  // the current gallery picture (extras commands)
