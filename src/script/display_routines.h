// The display routines between the picture commands and the graphics engine. Each closes the
// message window unless the scene is marked unchanged (all but ScriptQuake and ScriptCrossfade),
// turns its names into paths (MakeCgPath; a path that does not fit becomes the empty path of the
// dummy picture), fills one TransitionRecord (zeroed first), passes the time through the effects
// gate where marked, calls one engine method and returns its result (0 without an engine).
//
// Names are bare picture names; second names given as null mean none. Times are tenths of a
// second, -1 only prepares the next scene.
#pragma once
#include <cstdint>

#include "script/transition_record.h"

// Calls the display routines make into subsystems that install them when they exist; an empty
// entry does nothing.
struct DisplayRoutineLinks {
  void (*close_message_window)() = nullptr;
};
extern DisplayRoutineLinks g_DisplayRoutineLinks;

// A record of the whole game area (0, 0, g_ScreenWidth, g_ScreenHeight) with the given time.
TransitionRecord WholeScreenRecord(int32_t time);

// CloseMessageWindow, unless g_SceneUnchanged is set.
void CloseMessageWindowUnlessUnchanged();

// A display routine with no effect.
int ReturnZero();

// SetBackground: x, y, w, h, the gated time, waitKind, filter 0 (Alt: filter 1, the picture at
// half brightness).
int ScriptShowCg(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t time,
                 uint8_t waitKind);
int ScriptShowCgAlt(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t time,
                    uint8_t waitKind);
// SetSceneWithRule: the whole screen, gated time, waitKind, mode 1, kind 0; the rule picture is
// loaded and name prepared as the next background.
int ScriptShowCg2(const char* name, const char* rule, int32_t time, uint8_t waitKind,
                  int32_t extra);
// SetBackgroundAndCharacter: x = g_CharX[3], gated time, waitKind.
int ScriptShowCgRule(const char* bg, const char* character, int32_t time, uint8_t waitKind);
// SetCentreCharacter: x = g_CharX[3], gated time, waitKind, amount 1.
int ScriptShowSprite(const char* character, int32_t time, uint8_t waitKind);
// SetSceneAndWait: the whole screen, the time as given, waitKind.
int ScriptShowLayer(const char* name, const char* second, int32_t waitMode, int32_t time,
                    uint8_t waitKind);
// SetSceneAndWait with every field given (modeByte into mode); the time is not gated.
int ScriptShowLayerEx(const char* name, const char* second, uint8_t modeByte, int32_t waitMode,
                      int32_t x, int32_t y, int32_t w, int32_t h, int32_t word4, int32_t word5,
                      int32_t time, uint8_t waitKind);
// SetSceneCrossfade without a character: the whole screen, gated time, waitKind, mode, kind.
int ScriptShowOverlay(const char* name, int32_t time, uint8_t waitKind, uint8_t mode,
                      uint8_t kind);
// SetSceneCrossfade with the centre character: x = g_CharX[3], gated time, waitKind, mode, kind.
int ScriptShowOverlay2(const char* bg, const char* character, int32_t time, uint8_t waitKind,
                       uint8_t mode, uint8_t kind);
// TransitionWipe: gated time, waitKind, kind 0; the soft edge width rule levels wide, steps bands.
int ScriptShowCgTimed(const char* bg, const char* rule, int32_t time, uint8_t waitKind,
                      int32_t width, int32_t steps);
// The whole scene from the scene records: the background record's composition order and the
// slots' staging x (placement by the count of named arguments), the names and paths (with bg
// "NULL" only the named slots change), then SetSceneFromRecord with the gated t, p and q.
int ScriptShowStanding(const char* c1, const char* c2, const char* c3, const char* bg, int32_t t,
                       int32_t p, int32_t q);
// ShakeScreen: x = duration x 100 ms, time = interval ms, waitKind, mode = vertical, amount =
// amplitude. The message window stays as it is.
int ScriptQuake(int32_t vertical, int32_t amplitude, int32_t interval, int32_t duration,
                uint8_t waitKind);
// CrossfadeEx to the prepared scene: the whole screen, the time as given.
int ScriptCrossfade(int32_t time);
