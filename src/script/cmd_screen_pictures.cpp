// Picture commands of the whole screen: the reset, the overlay band, crossfades to a prepared
// scene, fades to black and white, timed waits, the background and character positions, the
// colour effects, shakes, quakes and the background scroll.
#include <algorithm>
#include <cstring>

#include "graphics/color_effects.h"
#include "graphics/gfx_engine.h"
#include "graphics/scene_pictures.h"
#include "save/options.h"
#include "script/display_routines.h"
#include "script/picture_path.h"
#include "script/picture_steps.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/transition_record.h"

namespace {

// Command 15 only records these two numbers, for a band over rows 150 to 449; SlideInBand itself
// is given just the direction and the path.
constexpr int32_t kBandY = 150;
constexpr int32_t kBandHeight = 300;

// Fills the rectangle, time and wait kind; a caller that needs mode, amount, word4 or word5 sets
// them afterwards.
TransitionRecord Rect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t time, uint8_t wk) {
  TransitionRecord r;
  r.x = x;
  r.y = y;
  r.w = w;
  r.h = h;
  r.time = time;
  r.waitKind = wk;
  return r;
}

// Ends the page and closes the window before a fade of the whole screen (A, text, window, L).
void LeavePage() {
  StepArrange();
  ClearMessageTextOne();
  CloseMessageWindow();
  StepClearLines();
}

// Fades to black unless black is the background already (33, 194).
void FadeToBlack(int32_t time) {
  // With black recorded already there is neither a drawing nor a wait, whatever time was given.
  if (std::strcmp(g_BgName, "BLACK") == 0) return;
  ShowWholeScreen("BLACK", GateE2() ? time : 0, 0);
  StepBackgroundRecord("BLACK");
}

// 1: mode 1 a black screen (the record stays), mode 2 the text cleared and the window closed.
CmdResult CmdScreenReset() {
  const uint16_t mode = ScriptReadU16();
  if (mode == 1) {
    CloseMessageWindow();
    ShowWholeScreen("BLACK", 0, 0);
  } else if (mode == 2) {
    ClearMessageTextOne();
    CloseMessageWindow();
  }
  return CmdResult::Continue;
}

void SlideBand(const char* name, uint16_t dir, int32_t y, int32_t h, bool at) {
  ClearMessageTextOne();
  CloseMessageWindow();
  // Name, position and height are recorded before the engine is tested, so the record is complete
  // even when no engine is there to draw. CmdClearBand relies on the name to know that a band is
  // up.
  CopyNameCut(g_FullPicName, sizeof(g_FullPicName), name);
  g_FullPicParam1 = y;
  g_FullPicParam2 = h;
  char path[kCgPathSize];
  CgPathOrEmpty(path, name);
  if (g_Gfx == nullptr) return;
  if (at) {
    g_Gfx->SlideInBandAt(dir, y, h, path);
  } else {
    g_Gfx->SlideInBand(dir, path);
  }
}

CmdResult CmdSlideInBand() {
  char name[kPictureNameBuf];
  ReadPictureName(name);
  const uint16_t dir = ScriptReadU16();
  SlideBand(name, dir, kBandY, kBandHeight, false);
  return CmdResult::Continue;
}

CmdResult CmdSlideInBandAt() {
  char name[kPictureNameBuf];
  ReadPictureName(name);
  const uint16_t dir = ScriptReadU16();
  const uint16_t y = ScriptReadU16();
  const uint16_t h = ScriptReadU16();
  SlideBand(name, dir, y, h, true);
  return CmdResult::Continue;
}

CmdResult CmdClearBand() {
  // An empty name means that no band is recorded, so no frame is drawn for it.
  if (g_FullPicName[0] != '\0') {
    StepDropOverlay();
    if (g_Gfx != nullptr) g_Gfx->RenderFrame();
  }
  return CmdResult::Continue;
}

// The six words of a rectangle, time and wait kind, then the var.
struct RectOperands {
  TransitionRecord record;
  uint16_t var;
};

RectOperands ReadRectOperands() {
  RectOperands o;
  // Declarators in one declaration are initialised from left to right, so the words arrive in
  // script order. The same reads as arguments of Rect would have no fixed order.
  const int32_t x = ScriptReadU16(), y = ScriptReadU16(), w = ScriptReadU16(),
                h = ScriptReadU16(), time = ScriptReadU16();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  o.record = Rect(x, y, w, h, time, wk);
  o.var = ScriptReadU16();
  return o;
}

CmdResult CmdCrossfadeScene() {
  RectOperands o = ReadRectOperands();
  CloseMessageWindow();
  // Without an engine the variable takes 0, so the script still gets an answer.
  StoreResult(o.var, g_Gfx != nullptr ? g_Gfx->Crossfade(o.record) : 0);
  return CmdResult::Continue;
}

CmdResult CmdFadeToBlack() {
  int32_t time = 0;
  for (int i = 0; i < 7; ++i) {
    const uint16_t w = ScriptReadU16();
    // The words lie as in RectOperands: 0 to 3 are the rectangle, 4 the time, 5 the wait kind and
    // 6 the variable. Only the time is used; the variable is not written.
    if (i == 4) time = w;
  }
  LeavePage();
  FadeToBlack(time);
  return CmdResult::Continue;
}

CmdResult CmdShowCgMasked() {
  char name[kPictureNameBuf], rule[kPictureNameBuf];
  ReadPictureName(name);
  ReadPictureName(rule);
  const int32_t time = ScriptReadU16();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const int32_t extra = ScriptReadU16();
  // The last word is read only to move past it; this command stores no result.
  ScriptReadU16();
  ScriptShowCg2(name, rule, time, wk, extra);
  return CmdResult::Continue;
}

CmdResult CmdShowPictureRecord() {
  char name[kPictureNameBuf];
  ReadPictureName(name);
  // Nine words follow the name: six passed over, the time, one more passed over, then the
  // variable. Each has to be read for the next command to start in the right place.
  for (int i = 0; i < 6; ++i) ScriptReadU16();
  const int32_t time = ReadPrepareTime();
  ScriptReadU16();
  const uint16_t var = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StoreResult(var, ScriptCrossfade(time));
  return CmdResult::Continue;
}

CmdResult CmdTimedTransition() {
  const uint8_t mode = static_cast<uint8_t>(ScriptReadU16());
  const int32_t waitMode = ScriptReadU16();
  int32_t w[6];  // x, y, w, h, word4, word5
  for (int32_t& v : w) v = ScriptReadU16();
  const int32_t time = ScriptReadU16();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const uint16_t var = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  StepClearLines();
  // The last two of the six words are no part of the rectangle; they go into word4 and word5
  // below, and the mode keeps only its low byte.
  TransitionRecord r = Rect(w[0], w[1], w[2], w[3], time, wk);
  r.word4 = w[4];
  r.word5 = w[5];
  r.mode = mode;
  StoreResult(var, g_Gfx != nullptr ? g_Gfx->TransitionWait(waitMode, r) : 0);
  // Comes after the transition has returned, since -1 prepares black as the next picture and would
  // otherwise replace the one being brought in.
  ShowWholeScreen("BLACK", -1, 0);
  return CmdResult::Continue;
}

CmdResult CmdSetPosPair() {
  // Two full 32-bit words, taken as signed so that the scroll can be negative: 0xFFFFFFFF gives
  // -1.
  g_BgScrollX = static_cast<int32_t>(ScriptReadU32());
  g_BgScrollY = static_cast<int32_t>(ScriptReadU32());
  return CmdResult::Continue;
}

CmdResult CmdSetCharacterX() {
  const uint16_t p = ScriptReadU16();
  // Both operands are read before the position is checked, so a position out of range is ignored
  // without losing the script's place. The limit is applied first and the centre taken off after
  // it: a value equal to kScreenCentreX is stored as 0, and 0 as -kScreenCentreX.
  const int32_t v = std::clamp(static_cast<int32_t>(ScriptReadU32()), -kFarthestCharacterX, kFarthestCharacterX);
  if (p < kCharPositions) g_CharX[p] = v - kScreenCentreX;
  return CmdResult::Continue;
}

CmdResult CmdSetColorEffects() {
  char spec[kPictureNameBuf];
  ReadPictureName(spec);
  // Parsed before the engine is asked to apply the effects again, and parsed even when there is no
  // engine.
  ParseEffectCommand(spec);
  if (g_Gfx != nullptr) g_Gfx->ReapplyEffects(1);
  return CmdResult::Continue;
}

CmdResult CmdDrawComposite() {
  RectOperands o = ReadRectOperands();
  StoreResult(o.var, g_Gfx != nullptr ? g_Gfx->ChangeScene(o.record) : 0);
  return CmdResult::Continue;
}

CmdResult CmdFlashWhite() {
  RectOperands o = ReadRectOperands();
  LeavePage();
  int result = 0;
  // With the gate open, white is prepared with time -1 and then brought in by SetBackgroundWhite
  // in mode 1, whose result goes to the variable. With it closed, white appears at once and the
  // variable takes 0.
  if (GateE2()) {
    ShowWholeScreen("WHITE", -1, 0);
    o.record.mode = 1;
    if (g_Gfx != nullptr) result = g_Gfx->SetBackgroundWhite(o.record);
  } else {
    ShowWholeScreen("WHITE", 0, 0);
  }
  StoreResult(o.var, result);
  // Recorded on both paths, because command 52 looks for WHITE in the background name to choose
  // its scene change.
  StepBackgroundRecord("WHITE");
  return CmdResult::Continue;
}

// Unlike mode 1 of command 1 it records black, so a FadeToBlack that follows has nothing to do.
CmdResult CmdShowBlack() {
  ShowWholeScreen("BLACK", 0, 0);
  StepBackgroundRecord("BLACK");
  return CmdResult::Continue;
}

CmdResult CmdShakeScreen() {
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const uint16_t amplitude = ScriptReadU16();
  const int32_t interval = ScriptReadU16();
  const int32_t duration = ScriptReadU16();
  TransitionRecord r;
  // The record's fields are used for other things here: x carries the duration and time the
  // interval. The amplitude keeps its low byte, so 300 becomes 44.
  r.x = duration;
  r.time = interval;
  r.waitKind = wk;
  r.amount = static_cast<uint8_t>(amplitude);
  if (g_Gfx != nullptr) g_Gfx->ShakeScreen(r);
  return CmdResult::Continue;
}

CmdResult CmdQuake() {
  const int32_t vertical = ScriptReadU16(), amplitude = ScriptReadU16(),
                interval = ScriptReadU16(), duration = ScriptReadU16();
  const uint8_t wk = static_cast<uint8_t>(ScriptReadU16());
  const uint16_t var = ScriptReadU16();
  int result = 0;
  // A closed gate leaves out the quake but not the answer: the operands are already read and the
  // variable takes 0.
  if (GateE2()) {
    // The scene is flagged only while message lines are present; with none, the flag keeps its
    // value.
    if (!MsgLinesEmpty()) g_SceneUnchanged = 1;
    result = ScriptQuake(vertical, amplitude, interval, duration, wk);
  }
  StoreResult(var, result);
  return CmdResult::Continue;
}

CmdResult CmdShakeScreen2() {
  const int32_t vertical = ScriptReadU16(), amplitude = ScriptReadU16(),
                interval = ScriptReadU16(), duration = ScriptReadU16();
  int32_t p[3];
  // One code for each of three characters, read before the gate is asked so that a closed gate
  // still leaves the script behind the command.
  for (int32_t& code : p) code = PositionCode(ScriptReadU16());
  if (!GateE2()) return CmdResult::Continue;
  if (!MsgLinesEmpty()) g_SceneUnchanged = 1;
  TransitionRecord r;
  // The duration is multiplied by 100, so 5 becomes 500, while command 184 passes its own
  // unchanged. The three position codes travel in w, h and word4, and the vertical switch in mode.
  r.x = duration * 100;
  r.w = p[0];
  r.h = p[1];
  r.word4 = p[2];
  r.time = interval;
  r.mode = static_cast<uint8_t>(vertical);
  r.amount = static_cast<uint8_t>(amplitude);
  if (g_Gfx != nullptr) g_Gfx->ShakeCharacters(r);
  return CmdResult::Continue;
}

CmdResult CmdScrollBg() {
  const int32_t steps = ScriptReadU16();
  g_SceneUnchanged = 1;
  if (g_Gfx != nullptr) g_Gfx->ScrollBackground(steps);
  return CmdResult::Continue;
}

// Does the work of 33 with a single operand, and drops the overlay band as well.
CmdResult CmdFadeBlackVar() {
  const int32_t time = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  ClearMessageTextOne();
  CloseMessageWindow();
  StepClearLines();
  FadeToBlack(time);
  return CmdResult::Continue;
}

CmdResult CmdFlashWhite2() {
  const int32_t time = ScriptReadU16();
  StepArrange();
  StepDropOverlay();
  ClearMessageTextOne();
  CloseMessageWindow();
  StepClearLines();
  // Unlike 182 it does not prepare white with time -1 first, and it has no variable for the
  // result.
  if (GateE2()) {
    TransitionRecord r = WholeScreenRecord(time);
    r.mode = 1;
    if (g_Gfx != nullptr) g_Gfx->SetBackgroundWhite(r);
  } else {
    ShowWholeScreen("WHITE", 0, 0);
  }
  StepBackgroundRecord("WHITE");
  return CmdResult::Continue;
}

}  // namespace

// The highest number here is 226, so the table needs at least that many entries.
void RegisterScreenPictureCommands(CommandHandler* table) {
  table[1 - 1] = CmdScreenReset;
  table[15 - 1] = CmdSlideInBand;
  table[16 - 1] = CmdSlideInBandAt;
  table[17 - 1] = CmdClearBand;
  table[32 - 1] = CmdCrossfadeScene;
  table[33 - 1] = CmdFadeToBlack;
  table[37 - 1] = CmdShowCgMasked;
  table[51 - 1] = CmdShowPictureRecord;
  table[61 - 1] = CmdTimedTransition;
  table[119 - 1] = CmdSetPosPair;
  table[120 - 1] = CmdSetCharacterX;
  table[163 - 1] = CmdSetColorEffects;
  table[181 - 1] = CmdDrawComposite;
  table[182 - 1] = CmdFlashWhite;
  table[183 - 1] = CmdShowBlack;
  table[184 - 1] = CmdShakeScreen;
  table[186 - 1] = CmdQuake;
  table[187 - 1] = CmdShakeScreen2;
  table[191 - 1] = CmdScrollBg;
  table[194 - 1] = CmdFadeBlackVar;
  table[226 - 1] = CmdFlashWhite2;
}
