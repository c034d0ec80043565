// Picture commands of a background with a centre character, of the centre character alone and
// of whole scenes of three characters.
#include <cstring>

#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/display_routines.h"
#include "script/picture_steps.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/transition_record.h"

namespace {

constexpr int kCentreSlot = 1;

// The script writes "NULL" for a character slot that stays empty.
bool Named(const char* name) { return std::strcmp(name, "NULL") != 0; }

// A scene change from white: the layers' paths rebuilt, then the scene changed in time.
void ChangeSceneFromWhite(const char* bg, const char* const slots[3], int32_t time) {
  RebuildLayerPaths(bg, slots);
  TransitionRecord r = WholeScreenRecord(time);
  if (g_Gfx != nullptr) g_Gfx->ChangeScene(r);
}

// 47 / 49: background and centre character by the kind of change.
CmdResult BgCharChange(bool alt) {
  char bg[kPictureNameBuf], ch[kPictureNameBuf];
  ReadPictureName(bg);
  ReadPictureName(ch);
  const int32_t time = ReadPrepareTime();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const uint16_t var = ScriptReadU16();
  StepDropOverlay();
  StepResolveSame(bg);
  const bool family = StepFamily(bg);
  // Leaves before the layers' record, the seen marks and the variable are touched.
  if (StepNoChange(bg, ch)) return CmdResult::Continue;
  const uint8_t kind = StepKind(family, bg, true);
  StepUnchanged(bg);
  StepArrange();
  StepCentreRecord(bg, ch);
  // Kind 3 stores no result on either path, so the script variable keeps its value.
  if (kind == 3) {
    if (GateE1(time)) {
      // The character goes to index 1, the centre; the null entries at 0 and 2 stand for the empty
      // sides.
      const char* slots[3] = {nullptr, ch, nullptr};
      ChangeSceneFromWhite(bg, slots, time);
    } else {
      ScriptShowCgRule(bg, ch, 0, wk);
    }
  } else if (alt) {
    StoreResult(var, ScriptShowOverlay2(bg, ch, time, wk, 1, kind));
  } else if (GateE1(time)) {
    StoreResult(var, ScriptShowOverlay2(bg, ch, time, wk, 0, kind));
  } else {
    StoreResult(var, ScriptShowCgRule(bg, ch, 0, wk));
  }
  StepMarkSeen(bg);
  StepMarkSeen(ch);
  StepNoForcedRedraw();
  return CmdResult::Continue;
}

CmdResult CmdBgCharChange() { return BgCharChange(false); }
CmdResult CmdBgCharChangeAlt() { return BgCharChange(true); }

// 52: three characters and the background, from white by a scene change.
CmdResult CmdSceneSet() {
  char names[4][kPictureNameBuf];  // c1, c2, c3, bg
  // The background comes last among the names, so it is names[3] and the characters keep their
  // slot numbers 0 to 2.
  for (auto& name : names) ReadPictureName(name);
  uint8_t depth[3];
  // Only the low byte of each word is kept: 257 becomes 1.
  for (uint8_t& d : depth) d = static_cast<uint8_t>(ScriptReadU16());
  const int32_t a = ReadPrepareTime();
  const int32_t b = ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  char* bg = names[3];
  StepDropOverlay();
  StepResolveSame(bg);
  StepFamily(bg);
  // Taken before the layers are rewritten below, because it describes the scene being left. Five
  // characters are compared, so a longer name that begins with WHITE counts too.
  const bool fromWhite = std::strncmp(g_BgName, "WHITE", 5) == 0;
  if (fromWhite) ClearMsgLines();
  StepUnchanged(bg);
  StepArrange();
  for (int slot = 0; slot < 3; ++slot) {
    SceneLayer& layer = g_SceneLayers[slot];
    CopySceneName(layer.name, names[slot]);
    // Cleared so that the new picture does not take over the filter of the one that stood in this
    // layer before.
    layer.filterKind = layer.filterPasses = layer.filterSize = 0;
    layer.position = depth[slot];
    ForgetOwnX(layer);
  }
  SceneLayer& back = g_SceneLayers[kBgLayer];
  CopySceneName(back.name, bg);
  back.filterKind = back.filterPasses = back.filterSize = 0;
  // The white path stores no result. With GateE2 closed it still runs, but with time 0.
  if (fromWhite) {
    const char* slots[3] = {names[0], names[1], names[2]};
    ChangeSceneFromWhite(bg, slots, GateE2() ? a : 0);
  } else if (GateE2()) {
    // The two words change places here: a, the time read first, is passed after b. With the gate
    // closed both become 0.
    StoreResult(var, ScriptShowStanding(names[0], names[1], names[2], bg, b, a, 0));
  } else {
    StoreResult(var, ScriptShowStanding(names[0], names[1], names[2], bg, 0, 0, 0));
  }
  for (const auto& name : names) {
    // An empty slot has no picture to mark, so "NULL" is passed over.
    if (Named(name)) StepMarkSeen(name);
  }
  return CmdResult::Continue;
}

// 53: the centre character alone, unless it stands there already.
CmdResult CmdCharCentre() {
  char ch[kPictureNameBuf];
  ReadPictureName(ch);
  const int32_t time = ReadPrepareTime();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const uint16_t var = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  // The character is left alone only if no redraw is forced. This return comes before the variable
  // is written, so the script sees its old value.
  if (SceneNameIs(g_SceneLayers[kCentreSlot].name, ch) && g_ForceRedraw == 0) {
    return CmdResult::Continue;
  }
  // The slots are set before the sprite is shown, so the record already names the new character
  // while it is being drawn.
  SetCentreSlots(ch);
  StoreResult(var, ScriptShowSprite(ch, GateE1(time) ? time : 0, wk));
  StepMarkSeen(ch);
  StepNoForcedRedraw();
  return CmdResult::Continue;
}

// Unlike 47 it makes no test for an unchanged picture and asks for no kind: each call draws the
// pair. The record is written after the drawing, not before it.
CmdResult CmdBgCharChange2() {
  char bg[kPictureNameBuf], ch[kPictureNameBuf];
  ReadPictureName(bg);
  ReadPictureName(ch);
  const int32_t time = ReadPrepareTime();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const uint16_t var = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StepResolveSame(bg);
  StepFamily(bg);
  StoreResult(var, ScriptShowCgRule(bg, ch, GateE1(time) ? time : 0, wk));
  StepCentreRecord(bg, ch);
  StepMarkSeen(bg);
  StepMarkSeen(ch);
  StepNoForcedRedraw();
  return CmdResult::Continue;
}

// Both times come from the script as they stand; no gate shortens them. The record is written
// before the layer is shown, and the result goes to the variable.
CmdResult CmdShowSceneCharWait() {
  char bg[kPictureNameBuf], ch[kPictureNameBuf];
  ReadPictureName(bg);
  ReadPictureName(ch);
  const int32_t waitMode = ScriptReadU16();
  const int32_t time = ScriptReadU16();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const uint16_t var = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StepResolveSame(bg);
  StepClearLines();
  StepCentreRecord(bg, ch);
  StoreResult(var, ScriptShowLayer(bg, ch, waitMode, time, wk));
  StepMarkSeen(bg);
  StepMarkSeen(ch);
  return CmdResult::Continue;
}

// 58: both pictures marked seen, nothing drawn, the record stays.
CmdResult CmdStubScene58() {
  char a[kPictureNameBuf], b[kPictureNameBuf];
  ReadPictureName(a);
  ReadPictureName(b);
  // Three words are passed over to reach the variable, which is the fourth. Leaving them unread
  // would make the wrong word the variable's number.
  for (int i = 0; i < 3; ++i) ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StepClearLines();
  StoreResult(var, 0);
  StepMarkSeen(a);
  StepMarkSeen(b);
  return CmdResult::Continue;
}

// Has no wait kind and no variable, and marks only the background as seen. The record follows the
// drawing, which takes time 0 when GateE2 is closed.
CmdResult CmdBgCharNoFx() {
  char bg[kPictureNameBuf], ch[kPictureNameBuf];
  ReadPictureName(bg);
  ReadPictureName(ch);
  const int32_t time = ScriptReadU16();
  StepDropOverlay();
  StepClearLines();
  StepResolveSame(bg);
  StepMarkSeen(bg);
  ScriptShowCgRule(bg, ch, GateE2() ? time : 0, 0);
  StepCentreRecord(bg, ch);
  return CmdResult::Continue;
}

CmdResult CmdBgCharChangeKind() {
  char bg[kPictureNameBuf], ch[kPictureNameBuf];
  ReadPictureName(bg);
  ReadPictureName(ch);
  const int32_t time = ReadPrepareTime();
  StepDropOverlay();
  StepResolveSame(bg);
  const bool family = StepFamily(bg);
  // Marked ahead of the test below, so the background counts as seen even when nothing is redrawn.
  // The character is not marked by this command.
  StepMarkSeen(bg);
  if (StepNoChange(bg, ch)) return CmdResult::Continue;
  const uint8_t kind = StepKind(family, bg, true);
  StepUnchanged(bg);
  StepArrange();
  StepCentreRecord(bg, ch);
  // One answer of the gate serves the whole choice. Kind 2 is shown by ScriptShowCgRule with the
  // time or 0; with the gate open, kind 3 changes from white and the other kinds use the overlay.
  // For example, kind 3 with the gate closed fails both middle tests and ends in the last branch
  // with time 0.
  const bool e1 = GateE1(time);
  if (kind == 2) {
    ScriptShowCgRule(bg, ch, e1 ? time : 0, 0);
  } else if (kind == 3 && e1) {
    const char* slots[3] = {nullptr, ch, nullptr};
    ChangeSceneFromWhite(bg, slots, time);
  } else if (kind != 3 && e1) {
    ScriptShowOverlay2(bg, ch, time, 0, 0, 0);
  } else {
    ScriptShowCgRule(bg, ch, 0, 0);
  }
  StepNoForcedRedraw();
  return CmdResult::Continue;
}

CmdResult CmdCharCentre2() {
  char ch[kPictureNameBuf];
  ReadPictureName(ch);
  StepDropOverlay();
  SetCentreSlots(ch);
  // Set before StepArrange, in the place where the commands with a background call StepUnchanged.
  g_SceneUnchanged = 1;
  StepArrange();
  ScriptShowSprite(ch, 0, 0);
  StepMarkSeen(ch);
  StepNoForcedRedraw();
  return CmdResult::Continue;
}

// Takes no time, wait kind or variable, so the pair is shown with time 0. The record is written
// before the drawing, and only the background is marked as seen.
CmdResult CmdBgCharChange3() {
  char bg[kPictureNameBuf], ch[kPictureNameBuf];
  ReadPictureName(bg);
  ReadPictureName(ch);
  StepDropOverlay();
  StepResolveSame(bg);
  StepFamily(bg);
  StepUnchanged(bg);
  StepCentreRecord(bg, ch);
  StepArrange();
  ScriptShowCgRule(bg, ch, 0, 0);
  StepMarkSeen(bg);
  StepNoForcedRedraw();
  return CmdResult::Continue;
}

// The short form of 57: time and wait kind are passed as 0, the result is dropped, and the
// character is not marked as seen.
CmdResult CmdShowSceneCharWait2() {
  char bg[kPictureNameBuf], ch[kPictureNameBuf];
  ReadPictureName(bg);
  ReadPictureName(ch);
  const int32_t waitMode = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StepClearLines();
  StepResolveSame(bg);
  StepCentreRecord(bg, ch);
  ScriptShowLayer(bg, ch, waitMode, 0, 0);
  StepMarkSeen(bg);
  return CmdResult::Continue;
}

// 225: background and character prepared and brought in by a scene change (the record stays).
CmdResult CmdBgCharComposite() {
  char bg[kPictureNameBuf], ch[kPictureNameBuf];
  ReadPictureName(bg);
  ReadPictureName(ch);
  const int32_t time = ScriptReadU16();
  StepDropOverlay();
  StepClearLines();
  StepResolveSame(bg);
  StepMarkSeen(bg);
  if (GateE2()) {
    // A time of -1 only prepares the pair; ChangeScene then brings it in over the given time, so
    // the order matters. With the gate closed one call with time 0 does both.
    ScriptShowCgRule(bg, ch, -1, 0);
    TransitionRecord r = WholeScreenRecord(time);
    if (g_Gfx != nullptr) g_Gfx->ChangeScene(r);
  } else {
    ScriptShowCgRule(bg, ch, 0, 0);
  }
  return CmdResult::Continue;
}

}  // namespace

// Entry n - 1 holds command n, so 47 goes to entry 46. The table needs at least 225 entries.
void RegisterSceneCommands(CommandHandler* table) {
  table[47 - 1] = CmdBgCharChange;
  table[49 - 1] = CmdBgCharChangeAlt;
  table[52 - 1] = CmdSceneSet;
  table[53 - 1] = CmdCharCentre;
  table[54 - 1] = CmdBgCharChange2;
  table[57 - 1] = CmdShowSceneCharWait;
  table[58 - 1] = CmdStubScene58;
  table[193 - 1] = CmdBgCharNoFx;
  table[199 - 1] = CmdBgCharChangeKind;
  table[200 - 1] = CmdCharCentre2;
  table[201 - 1] = CmdBgCharChange3;
  table[203 - 1] = CmdShowSceneCharWait2;
  table[225 - 1] = CmdBgCharComposite;
}
