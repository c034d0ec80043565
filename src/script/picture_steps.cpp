/*
 * Supplies the shared steps of the picture commands: reading operands, deciding whether an effect
 * may run, and comparing a requested picture with the scene record before replacing it. The record
 * is g_BgName, the names and paths in g_SceneLayers and the overlay fields. StepFamily, StepKind,
 * StepUnchanged and StepNoChange compare against the background still on record, so they have to
 * run before StepBackgroundRecord or StepCentreRecord overwrites it. StepResolveSame comes earlier
 * still, since the comparisons treat "SAME" as an ordinary name.
 */
#include "script/picture_steps.h"

#include <cstring>

#include "graphics/gfx_engine.h"
#include "save/flags.h"
#include "save/options.h"
#include "script/display_routines.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/wndproc.h"

namespace {

constexpr uint16_t kPrepareOperand = 0xFF;
constexpr int kCentreSlot = 1;

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

void ClearFilterSettings(SceneLayer& layer) {
  layer.filterKind = 0;
  layer.filterPasses = 0;
  layer.filterSize = 0;
}

void SetSlotName(int slot, const char* name) {
  CopySceneName(g_SceneLayers[slot].name, name);
  ForgetOwnX(g_SceneLayers[slot]);
}

}  // namespace

void RegisterPictureCommands(CommandHandler* table) {
  RegisterScreenPictureCommands(table);
  RegisterBackgroundCommands(table);
  RegisterSceneCommands(table);
  RegisterCharacterMoveCommands(table);
}

void ReadPictureName(char (&name)[kPictureNameBuf]) { ScriptReadString(name, sizeof(name)); }

int32_t PositionCode(uint16_t code) {
  if (code <= 5 || (code >= 101 && code <= 103)) return code;
  return 0;
}

int32_t ReadPrepareTime() {
  const uint16_t t = ScriptReadU16();
  // Just the value 255 is special: 254 and 256 stay ordinary times, and a time of 255 cannot be
  // asked for.
  return t == kPrepareOperand ? -1 : t;
}

void StoreResult(uint16_t var, int result) {
  // A negative result wraps into the unsigned variable: -1 is stored as 65535.
  ScriptSetVar(var, static_cast<uint16_t>(static_cast<uint32_t>(result) & 0xFFFFu));
}

bool GateE1(int32_t time) {
  // A time of -1 gets past the OVERLAP test alone; skipping or an inactive window still closes the
  // gate.
  return !IsSkipping() && (g_EffectSpeed != 0 || time == -1) && g_WindowActive != 0;
}

bool GateE2() { return !IsSkipping() && g_EffectSpeed != 0 && g_WindowActive != 0; }

bool GateE3() { return !IsSkipping() && g_WindowActive != 0; }

void StepArrange() {
  if (g_Gfx != nullptr) g_Gfx->ArrangeCharacters();
}

void StepDropOverlay() {
  if (g_FullPicName[0] == '\0') return;
  if (g_Gfx != nullptr) g_Gfx->ClearOverlay();
  std::memset(g_FullPicName, 0, sizeof(g_FullPicName));
  g_FullPicParam1 = -1;
  g_FullPicParam2 = 0;
}

void StepResolveSame(char* bg) {
  // The whole g_BgName array is copied, so bg needs room for sizeof(g_BgName) bytes, not just for
  // the name's length.
  if (Is(bg, "SAME")) std::memcpy(bg, g_BgName, sizeof(g_BgName));
}

// Two names are one family when their first six bytes agree, or seven when the current leaf starts
// with 'U'. strncmp stops at a NUL, so a shorter name such as "BLACK" matches just itself. A
// change of family also empties the message lines, so this is more than a question.
bool StepFamily(const char* bg) {
  const char* leaf = std::strrchr(g_BgName, '\\');
  leaf = leaf != nullptr ? leaf + 1 : g_BgName;
  const size_t n = leaf[0] == 'U' ? 7 : 6;
  const bool same = std::strncmp(bg, g_BgName, n) == 0;
  if (!same) ClearMsgLines();
  return same;
}

void StepClearLines() { ClearMsgLines(); }

uint8_t StepKind(bool family, const char* bg, bool newDiffers) {
  uint8_t kind = 0;
  if (family) {
    kind = 1;
    g_SceneUnchanged = 1;
  }
  // The colour tests come after the family test and override it. Going from "BLACK" to "BLACK"
  // gives kind 2 without newDiffers, but stays 1 with it; g_SceneUnchanged is 1 in both cases.
  if (Is(g_BgName, "BLACK") && !(newDiffers && Is(bg, "BLACK"))) kind = 2;
  if (Is(g_BgName, "WHITE") && !(newDiffers && Is(bg, "WHITE"))) kind = 3;
  return kind;
}

void StepUnchanged(const char* bg) {
  if (SceneNameIs(g_BgName, bg) && !MsgLinesEmpty()) g_SceneUnchanged = 1;
}

bool StepNoChange(const char* bg, const char* centre) {
  if (!SceneNameIs(g_BgName, bg) || g_ForceRedraw != 0) return false;
  for (int slot = 0; slot < 3; ++slot) {
    const char* want = (centre != nullptr && slot == kCentreSlot) ? centre : "NULL";
    if (!SceneNameIs(g_SceneLayers[slot].name, want)) return false;
  }
  return true;
}

void StepBackgroundRecord(const char* bg) {
  CopySceneName(g_BgName, bg);
  // The filter words of the three slots are left as they are; this step resets those of the
  // background alone.
  ClearFilterSettings(g_SceneLayers[kBgLayer]);
  for (int slot = 0; slot < 3; ++slot) SetSlotName(slot, "NULL");
}

void SetCentreSlots(const char* character) {
  SetSlotName(0, "NULL");
  SetSlotName(kCentreSlot, character);
  ClearFilterSettings(g_SceneLayers[kCentreSlot]);
  SetSlotName(2, "NULL");
  g_SceneLayers[0].position = 3;
  g_SceneLayers[1].position = 1;
  g_SceneLayers[2].position = 2;
}

void StepCentreRecord(const char* bg, const char* character) {
  CopySceneName(g_BgName, bg);
  ClearFilterSettings(g_SceneLayers[kBgLayer]);
  SetCentreSlots(character);
}

void StepMarkSeen(const char* name) { MarkCgSeen(name); }

void StepNoForcedRedraw() { g_ForceRedraw = 0; }

void RebuildLayerPaths(const char* bg, const char* const slots[3]) {
  StoreScenePath(g_SceneLayers[kBgLayer], bg);
  for (int slot = 0; slot < 3; ++slot) {
    SceneLayer& layer = g_SceneLayers[slot];
    if (slots[slot] == nullptr || Is(slots[slot], "NULL")) {
      // "NULL" is a marker for an empty slot, so it is stored as it stands instead of being turned
      // into a file path.
      CopyNameCut(layer.path, sizeof(layer.path), "NULL");
    } else {
      StoreScenePath(layer, slots[slot]);
    }
  }
}

void ClearMessageTextOne() {
  if (g_ScriptRunLinks.clear_message_text != nullptr) g_ScriptRunLinks.clear_message_text(1);
}

int ShowWholeScreen(const char* name, int32_t time, uint8_t waitKind) {
  return ScriptShowCg(name, 0, 0, g_ScreenWidth, g_ScreenHeight, time, waitKind);
}
