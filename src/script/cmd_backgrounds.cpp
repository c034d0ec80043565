// Picture commands of the background: shown at once or through a transition, prepared, filtered,
// recorded without drawing, shown with a wait, and the picture animation.
#include <cstdio>
#include <cstring>

#include "graphics/gfx_engine.h"
#include "graphics/scene_pictures.h"
#include "save/options.h"
#include "script/display_routines.h"
#include "script/picture_path.h"
#include "script/picture_steps.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/transition_record.h"
#include "shell/game_state.h"

namespace {

// Divided by the frame rate to give the milliseconds for one frame: a rate of 25 gives 40.
constexpr int32_t kAnimationMs = 1000;

struct ShowCgOperands {
  char bg[kPictureNameBuf];
  int32_t x, y, w, h, time;
  uint8_t wk;
  uint16_t var;
};

// Reads follow the script's operand order, since each one moves the read position. The corner is
// 32-bit and may be negative; the size is 16-bit and cannot be.
void ReadShowCg(ShowCgOperands& o) {
  ReadPictureName(o.bg);
  o.x = static_cast<int32_t>(ScriptReadU32());
  o.y = static_cast<int32_t>(ScriptReadU32());
  o.w = ScriptReadU16();
  o.h = ScriptReadU16();
  o.time = ReadPrepareTime();
  o.wk = static_cast<uint8_t>(ScriptReadU16());
  o.var = ScriptReadU16();
}

// 43: the background at a position, recorded.
CmdResult CmdShowCG() {
  ShowCgOperands o;
  ReadShowCg(o);
  StepArrange();
  StepDropOverlay();
  StepResolveSame(o.bg);
  StepFamily(o.bg);
  g_BgScrollX = o.x;
  g_BgScrollY = o.y;
  StepBackgroundRecord(o.bg);
  // With the gate closed the picture is still drawn, only with time 0, so the script's variable
  // gets a result either way.
  StoreResult(o.var, ScriptShowCg(o.bg, o.x, o.y, o.w, o.h, GateE1(o.time) ? o.time : 0, o.wk));
  StepMarkSeen(o.bg);
  StepNoForcedRedraw();
  return CmdResult::Continue;
}

// 44: the same at half brightness; the record stays and the next background command redraws.
CmdResult CmdShowCG2() {
  ShowCgOperands o;
  ReadShowCg(o);
  StepArrange();
  StepDropOverlay();
  StepResolveSame(o.bg);
  StepFamily(o.bg);
  g_BgScrollX = o.x;
  g_BgScrollY = o.y;
  // The time goes in as read, without the gate that command 43 applies.
  StoreResult(o.var, ScriptShowCgAlt(o.bg, o.x, o.y, o.w, o.h, o.time, o.wk));
  StepMarkSeen(o.bg);
  // The screen now shows a picture the record does not name, so the next command cannot rely on
  // comparing its own picture with the record.
  g_ForceRedraw = 1;
  return CmdResult::Continue;
}

// Command 45 draws nothing. Its name and four words are read only to bring the read position to
// the next command, but an overlay on screen is still dropped.
CmdResult CmdStubShow() {
  char name[kPictureNameBuf];
  ReadPictureName(name);
  for (int i = 0; i < 4; ++i) ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  return CmdResult::Continue;
}

// 46 / 48: a background change by the kind of change; nothing when nothing changes.
CmdResult BgChange(uint8_t mode) {
  char bg[kPictureNameBuf];
  ReadPictureName(bg);
  const int32_t time = ReadPrepareTime();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const uint16_t var = ScriptReadU16();
  StepDropOverlay();
  StepResolveSame(bg);
  const bool family = StepFamily(bg);
  // The effect state is 5 only while a change with a non-zero wk runs, so both ways out of this
  // function must set it back to 0.
  if (wk != 0) g_EffectState = 5;
  // On this way out the script's variable is not written and keeps its earlier value.
  if (StepNoChange(bg, nullptr)) {
    if (wk != 0) g_EffectState = 0;
    return CmdResult::Continue;
  }
  // The kind is settled before StepBackgroundRecord stores the new name, while the record still
  // holds the earlier background.
  const uint8_t kind = StepKind(family, bg, false);
  StepUnchanged(bg);
  StepArrange();
  StepBackgroundRecord(bg);
  // The mode and the kind count only when the gate is open. Otherwise commands 46 and 48 do the
  // same: the picture fills the screen from (0, 0) with time 0.
  if (GateE1(time)) {
    StoreResult(var, ScriptShowOverlay(bg, time, wk, mode, kind));
  } else {
    StoreResult(var, ScriptShowCg(bg, 0, 0, g_ScreenWidth, g_ScreenHeight, 0, wk));
  }
  StepMarkSeen(bg);
  StepNoForcedRedraw();
  if (wk != 0) g_EffectState = 0;
  return CmdResult::Continue;
}

CmdResult CmdBgChange() { return BgChange(0); }
CmdResult CmdBgChangeAlt() { return BgChange(1); }

// Command 50 brings the background in through a second picture, the rule. It has no test for an
// unchanged background, so naming the current one runs the change again, and it stores no result
// for the script.
CmdResult CmdBgChangeRule() {
  char bg[kPictureNameBuf], rule[kPictureNameBuf];
  ReadPictureName(bg);
  ReadPictureName(rule);
  const int32_t time = ScriptReadU16();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const int32_t width = ScriptReadU16();
  const int32_t steps = ScriptReadU16();
  // An operand that is not used, read to keep the position right.
  ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StepResolveSame(bg);
  StepFamily(bg);
  StepBackgroundRecord(bg);
  if (GateE2()) {
    ScriptShowCgTimed(bg, rule, time, wk, width, steps);
  } else {
    // With the gate closed the rule, width and steps are ignored and the picture is shown at once.
    ShowWholeScreen(bg, 0, 0);
  }
  StepMarkSeen(bg);
  return CmdResult::Continue;
}

// 55: the background recorded, nothing drawn.
CmdResult CmdStubScene55() {
  char bg[kPictureNameBuf];
  ReadPictureName(bg);
  for (int i = 0; i < 8; ++i) ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  ClearMessageTextOne();
  StepBackgroundRecord(bg);
  // Nothing was drawn that could give a result, but the script's variable must still be set, so it
  // gets 0.
  StoreResult(var, 0);
  StepMarkSeen(bg);
  StepNoForcedRedraw();
  return CmdResult::Continue;
}

CmdResult CmdShowSceneWait() {
  char bg[kPictureNameBuf];
  ReadPictureName(bg);
  const int32_t waitMode = ScriptReadU16();
  const int32_t time = ScriptReadU16();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const uint16_t var = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StepResolveSame(bg);
  StepClearLines();
  StepBackgroundRecord(bg);
  // The null stands where a character's picture would go; command 60 fills that place in the
  // related call.
  StoreResult(var, ScriptShowLayer(bg, nullptr, waitMode, time, wk));
  StepMarkSeen(bg);
  return CmdResult::Continue;
}

// 59 / 60: a scene through a rectangle with a transition-length wait, then a black next scene.
// The record stays.
CmdResult ShowSceneRect(bool withCharacter) {
  char bg[kPictureNameBuf], ch[kPictureNameBuf];
  ReadPictureName(bg);
  // Only command 60 has this operand. For 59 the buffer stays unset, so it must not be used below
  // unless withCharacter is true.
  if (withCharacter) ReadPictureName(ch);
  const uint8_t mode = static_cast<uint8_t>(ScriptReadU16());
  const int32_t waitMode = ScriptReadU16();
  int32_t w[6];
  // The six words go on to ScriptShowLayerEx in the order read. Being unsigned 16-bit values, they
  // are 0 to 65535.
  for (int32_t& v : w) v = ScriptReadU16();
  const int32_t time = ScriptReadU16();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const uint16_t var = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StepClearLines();
  StepResolveSame(bg);
  StoreResult(var, ScriptShowLayerEx(bg, withCharacter ? ch : nullptr, mode, waitMode, w[0], w[1],
                                     w[2], w[3], w[4], w[5], time, wk));
  // A time of -1 prepares the picture as the next scene without bringing it in, where 0 would show
  // it at once.
  ShowWholeScreen("BLACK", -1, 0);
  return CmdResult::Continue;
}

CmdResult CmdShowSceneRect() { return ShowSceneRect(false); }
CmdResult CmdShowSceneCharRect() { return ShowSceneRect(true); }

CmdResult CmdShowPictureNoFx() {
  char bg[kPictureNameBuf];
  ReadPictureName(bg);
  const int32_t time = ScriptReadU16();
  StepDropOverlay();
  StepClearLines();
  StepResolveSame(bg);
  StepMarkSeen(bg);
  // The script's time counts only while the gate is open; otherwise 0 shows the picture at once.
  // The record takes the new name after this call, not before it as in most commands here.
  ShowWholeScreen(bg, GateE2() ? time : 0, 0);
  StepBackgroundRecord(bg);
  return CmdResult::Continue;
}

// Command 195 has the name as its only operand, so it is always shown at once and has no gate to
// pass.
CmdResult CmdShowPicture1() {
  char bg[kPictureNameBuf];
  ReadPictureName(bg);
  StepArrange();
  StepDropOverlay();
  StepClearLines();
  StepResolveSame(bg);
  ShowWholeScreen(bg, 0, 0);
  StepMarkSeen(bg);
  StepNoForcedRedraw();
  StepBackgroundRecord(bg);
  return CmdResult::Continue;
}

// 196 / 197: the background with an image filter over a rectangle. The filter's kind, size and
// passes are stored as given (saved data may hold any value); the filter bounds them.
CmdResult ShowPictureFiltered(bool rectGiven) {
  char bg[kPictureNameBuf];
  ReadPictureName(bg);
  const int32_t kind = ScriptReadU16();
  const int32_t size = ScriptReadU16();
  const int32_t passes = ScriptReadU16();
  // The whole screen unless told otherwise. Command 197 reads its own rectangle and uses it
  // unchanged even for kind 1; command 196 with kind 1 leaves a border of one pixel, so a 1280 x
  // 720 screen gives (1, 1, 1278, 718).
  int32_t rect[4] = {0, 0, g_ScreenWidth, g_ScreenHeight};
  if (rectGiven) {
    for (int32_t& v : rect) v = ScriptReadU16();
  } else if (kind == 1) {
    rect[0] = 1;
    rect[1] = 1;
    rect[2] = g_ScreenWidth - 2;
    rect[3] = g_ScreenHeight - 2;
  }
  const int32_t time = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StepBackgroundRecord(bg);
  // The filter must be in the layer before the crossfade starts below. Without an engine the layer
  // is still set and only the drawing is left out.
  SceneLayer& back = g_SceneLayers[kBgLayer];
  back.filterKind = kind;
  back.filterSize = size;
  back.filterPasses = passes;
  // The rectangle's left edge is kept in offset; the other three values have filter fields of
  // their own.
  back.offset = rect[0];
  back.filterY = rect[1];
  back.filterW = rect[2];
  back.filterH = rect[3];
  char path[kCgPathSize];
  CgPathOrEmpty(path, bg);
  if (g_Gfx != nullptr) g_Gfx->CrossfadeBackground(path, time);
  return CmdResult::Continue;
}

CmdResult CmdShowPictureRect() { return ShowPictureFiltered(false); }
CmdResult CmdShowPictureRect2() { return ShowPictureFiltered(true); }

CmdResult CmdBgChangeKind() {
  char bg[kPictureNameBuf];
  ReadPictureName(bg);
  const int32_t time = ReadPrepareTime();
  StepDropOverlay();
  StepResolveSame(bg);
  const bool family = StepFamily(bg);
  // Marked before the test for no change, so the picture counts as seen even when nothing is
  // drawn. BgChange marks it only after drawing.
  StepMarkSeen(bg);
  if (StepNoChange(bg, nullptr)) return CmdResult::Continue;
  const uint8_t kind = StepKind(family, bg, false);
  StepUnchanged(bg);
  StepArrange();
  StepBackgroundRecord(bg);
  if (GateE1(time)) {
    // The two zeros are wk and the mode, which this command has no operands for.
    ScriptShowOverlay(bg, time, 0, 0, kind);
  } else {
    ShowWholeScreen(bg, 0, 0);
  }
  StepNoForcedRedraw();
  return CmdResult::Continue;
}

// Command 202 is a shorter form of 56: time and wk are fixed at 0 and no result is stored for the
// script.
CmdResult CmdShowSceneWait2() {
  char bg[kPictureNameBuf];
  ReadPictureName(bg);
  const int32_t waitMode = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StepClearLines();
  StepResolveSame(bg);
  StepBackgroundRecord(bg);
  ScriptShowLayer(bg, nullptr, waitMode, 0, 0);
  StepMarkSeen(bg);
  return CmdResult::Continue;
}

// 224: the background prepared and brought in by a scene change (the record stays).
CmdResult CmdShowPictureComposite() {
  char bg[kPictureNameBuf];
  ReadPictureName(bg);
  const int32_t time = ScriptReadU16();
  StepDropOverlay();
  StepClearLines();
  StepResolveSame(bg);
  if (GateE2()) {
    // The new picture must be prepared first, because ChangeScene then brings in what was
    // prepared.
    ShowWholeScreen(bg, -1, 0);
    TransitionRecord r = WholeScreenRecord(time);
    if (g_Gfx != nullptr) g_Gfx->ChangeScene(r);
  } else {
    ShowWholeScreen(bg, 0, 0);
  }
  StepMarkSeen(bg);
  return CmdResult::Continue;
}

// 229: a black screen, the rewind ring cleared, then (unless skipping or inactive) the frames of
// an animation file and a white background.
CmdResult CmdPlayIafAnimation() {
  char name[kPictureNameBuf];
  ReadPictureName(name);
  const int32_t frames = ScriptReadU16();
  const uint16_t fps = ScriptReadU16();
  ClearMessageTextOne();
  CloseMessageWindow();
  ShowWholeScreen("BLACK", 0, 0);
  RewindClearRing();
  StepMarkSeen(name);
  // With the gate closed the command ends on the black screen: no frames, no white background and
  // no new record. The file still counts as seen.
  if (!GateE3()) return CmdResult::Continue;
  // Kept over the playback and put back at the end, so the reading mode is the same afterwards
  // whatever the calls between do to it.
  const int32_t readMode = g_ReadMode;
  char path[kCgPathSize];
  // A path that does not fit becomes empty instead of being cut short, which could name another
  // file.
  const int n = std::snprintf(path, sizeof(path), "CG\\%s", name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof(path)) path[0] = '\0';
  // A rate of 0 plays one frame a second.
  const int32_t interval = kAnimationMs / (fps != 0 ? fps : 1);
  if (g_Gfx != nullptr) g_Gfx->PlayIafAnimation(path, frames, interval, 1);
  ShowWholeScreen("WHITE", 0, 0);
  g_EffectState = 0;
  StepBackgroundRecord("WHITE");
  g_ReadMode = readMode;
  return CmdResult::Continue;
}

}  // namespace

// The table starts at command 1, so each number is lowered by one. Numbers not listed here keep
// the handler they had.
void RegisterBackgroundCommands(CommandHandler* table) {
  table[43 - 1] = CmdShowCG;
  table[44 - 1] = CmdShowCG2;
  table[45 - 1] = CmdStubShow;
  table[46 - 1] = CmdBgChange;
  table[48 - 1] = CmdBgChangeAlt;
  table[50 - 1] = CmdBgChangeRule;
  table[55 - 1] = CmdStubScene55;
  table[56 - 1] = CmdShowSceneWait;
  table[59 - 1] = CmdShowSceneRect;
  table[60 - 1] = CmdShowSceneCharRect;
  table[192 - 1] = CmdShowPictureNoFx;
  table[195 - 1] = CmdShowPicture1;
  table[196 - 1] = CmdShowPictureRect;
  table[197 - 1] = CmdShowPictureRect2;
  table[198 - 1] = CmdBgChangeKind;
  table[202 - 1] = CmdShowSceneWait2;
  table[224 - 1] = CmdShowPictureComposite;
  table[229 - 1] = CmdPlayIafAnimation;
}
