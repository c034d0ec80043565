// The steps the picture commands share, each named by the letter the command tables use, and the
// effects gates of the commands. Every step reads and writes the scene record (scene_layers.h);
// the engine steps do nothing without an engine.
#pragma once
#include <cstdint>

#include "script/command.h"
#include "script/message_window.h"

constexpr size_t kPictureNameBuf = 512;  // the path buffer a picture operand is read into

// The picture commands' entries of the dispatch table (indexed code - 1).
void RegisterPictureCommands(CommandHandler* table);
void RegisterScreenPictureCommands(CommandHandler* table);
void RegisterBackgroundCommands(CommandHandler* table);
void RegisterSceneCommands(CommandHandler* table);
void RegisterCharacterMoveCommands(CommandHandler* table);

// ---- Operands ---------------------------------------------------------------------------------

void ReadPictureName(char (&name)[kPictureNameBuf]);
// A character position code: 0 (present place / none), 1-5 the standing places, 101-103 just
// off the left, right and bottom edge; any other code becomes 0.
int32_t PositionCode(uint16_t code);
// A time operand whose 0xFF means -1 (prepare only).
int32_t ReadPrepareTime();
// The command's var operand receives the low 16 bits of result.
void StoreResult(uint16_t var, int result);

// ---- Gates --------------------------------------------------------------------------------------

// E1: not skipping, OVERLAP non-zero or the time -1, and the window active.
bool GateE1(int32_t time);
// E2: not skipping, OVERLAP non-zero and the window active.
bool GateE2();
// E3: not skipping and the window active.
bool GateE3();

// ---- Steps --------------------------------------------------------------------------------------

void StepArrange();                       // A
void StepDropOverlay();                   // O
void StepResolveSame(char* bg);           // S: "SAME" becomes g_BgName
bool StepFamily(const char* bg);          // F: true when bg is of the current family
void StepClearLines();                    // L
// K: 0 new, 1 same family (g_SceneUnchanged then 1), 2 from "BLACK", 3 from "WHITE"; with
// newDiffers the colour kinds need a new name other than that colour.
uint8_t StepKind(bool family, const char* bg, bool newDiffers);
void StepUnchanged(const char* bg);       // U
// N: true when bg is the current background, the slots hold what the command puts there (all
// "NULL", or centre as slot 2 when given) and no redraw is forced: the command ends.
bool StepNoChange(const char* bg, const char* centre);
void StepBackgroundRecord(const char* bg);                     // R
void StepCentreRecord(const char* bg, const char* character);  // C
void StepMarkSeen(const char* name);      // M
void StepNoForcedRedraw();                // Z

// Slots 1 and 3 "NULL", slot 2 named character with its last three words cleared, depth codes
// 3, 1, 2.
void SetCentreSlots(const char* character);
// Every layer's path rebuilt before a scene change from white: the background and the named
// slots by MakeCgPath of the names given (slots[i] null or "NULL": the path "NULL").
void RebuildLayerPaths(const char* bg, const char* const slots[3]);

// ClearMessageText(1) (when installed); CloseMessageWindow is message_window.h's.
void ClearMessageTextOne();

// The whole-screen background display ScriptShowCg(name, time, waitKind).
int ShowWholeScreen(const char* name, int32_t time, uint8_t waitKind);
