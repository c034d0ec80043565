// The backlog screen's mouse, key and wheel handlers.
#include "graphics/gfx_engine.h"
#include "platform/input.h"
#include "script/interpreter.h"
#include "script/play_control.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "sound/sound_control.h"
#include "text/backlog_wnd.h"

namespace {

// After any change of the top: the replayed voice stops and the page is drawn again.
void Moved(int32_t before) {
  // If the scroll left the top unchanged, the voice plays on and nothing is redrawn.
  if (g_BacklogView.top == before) return;
  BacklogStopVoice();
  BacklogDrawPage(g_BacklogView.top, 1);
}

void Up(int32_t k) {
  const int32_t before = g_BacklogView.top;
  BacklogScrollUp(k);
  Moved(before);
}

void Down(int32_t k) {
  const int32_t before = g_BacklogView.top;
  BacklogScrollDown(k);
  Moved(before);
}

// A page divided by the wheel step, but at least one entry: 20 per page with step 8 gives 2, while
// 5 per page gives 0 and becomes 1.
int32_t StepSize() {
  const int32_t k = g_BacklogView.per_page / BacklogWheelStep();
  return k < 1 ? 1 : k;
}

// The top that the bar's value v stands for during a drag.
int32_t TopAtBar(int32_t v) {
  const BacklogView& view = g_BacklogView;
  const int32_t room = kBacklogBarRange - view.thumb_length;
  // A thumb as long as the bar has no travel, and the divisions below would divide by zero.
  if (room <= 0) return BacklogNewestTop();
  // Before the ring wraps, the top grows linearly from 0: with g_BacklogWrite 100, 20 per page and
  // a travel of 400, v = 200 gives 80 * 200 / 400 = 40.
  if (g_BacklogWrapped == 0) return (g_BacklogWrite - view.per_page) * v / room;
  if (v < 1) return (g_BacklogWrite + 1) % kBacklogEntries;
  const int32_t d = (kBacklogEntries - view.per_page) * v / room;
  // Once wrapped, counting starts at the slot after the write index, and the modulo carries it
  // over the ring's end.
  return (g_BacklogWrite + 1 + d) % kBacklogEntries;
}

}  // namespace

void BacklogOnMouseMove(int x, int y) {
  if (g_BacklogWnd == nullptr) return;
  g_BacklogWnd->Hover(x, y);
  if (g_BacklogBusy != 0) return;
  BacklogView& view = g_BacklogView;
  const int32_t code = BacklogHitTest(x, y);
  view.hover_code[1] = view.hover_code[0];
  view.hover_code[0] = code;
  view.hover_entry[1] = view.hover_entry[0];
  // Kept as ring index + 1 so that 0 can mean no entry: top 5 and code 3 point at index 7 and
  // store 8.
  view.hover_entry[0] = code >= 1 && code <= kBacklogPerPage ? (view.top + code - 1) % kBacklogEntries + 1 : 0;
  if (view.drag != 0 && code > 100) {
    // Taking off the grab point keeps the thumb from jumping to the pointer: code 251 with drag 11
    // gives 150 - 10 = 140.
    int32_t v = code - 101 - (view.drag - 1);
    const int32_t highest = kBacklogBarRange - view.thumb_length;
    v = v < 0 ? 0 : v > highest ? highest : v;
    const int32_t top = TopAtBar(v);
    if (top != view.top) BacklogDrawPage(top, 1);
  }
}

void BacklogOnLButtonDown(int x, int y) {
  if (g_BacklogWnd == nullptr) return;
  g_BacklogWnd->BeginDrag(x, y);
  BacklogView& view = g_BacklogView;
  const int32_t code = BacklogHitTest(x, y);
  if (code > 100 && code <= 600) {
    const int32_t at = code - 101;
    // The drag word keeps the grab point + 1, so that a grab at the thumb's top is not 0.
    if (view.thumb_pos < at && at < view.thumb_pos + view.thumb_length) view.drag = at - view.thumb_pos + 1;
  }
  g_BacklogWnd->SetControlValue(3, view.thumb_pos);
}

void BacklogOnLButtonUp(int x, int y) {
  if (g_BacklogBusy != 0 || g_BacklogWnd == nullptr) return;
  BacklogView& view = g_BacklogView;
  const int32_t code = BacklogHitTest(x, y);
  // Saved before the reset, because a release over the bar that ends a drag must not also scroll
  // by a step.
  const bool dragging = view.drag != 0;
  view.drag = 0;
  g_BacklogWnd->Click(x, y);
  if (code >= 1 && code <= 50) {
    const int32_t index = (view.top + code - 1) % kBacklogEntries;
    const BacklogEntry& entry = g_BacklogRing[index];
    if (entry.archive == kBacklogNoVoice) return;
    // Clicking the entry whose clip is still playing leaves it running; once g_VoicePlaying is 0
    // the same entry starts again.
    const bool same = g_VoicePlaying != 0 && view.voice_entry == index + 1 &&
                      view.voice_archive == entry.archive && view.voice_offset == static_cast<int32_t>(entry.clip);
    if (same) return;
    StopVoice();
    view.voice_entry = index + 1;
    BacklogPlayVoice(entry);
  } else if (code > 100 && code <= 600) {
    if (dragging) return;
    const int32_t at = code - 101;
    // A hit exactly on either edge of the thumb matches neither test and does not scroll.
    if (at < view.thumb_pos) Up(StepSize());
    else if (at > view.thumb_pos + view.thumb_length) Down(StepSize());
  } else if (code == kBacklogHitClose) {
    BacklogClose();
    if (g_SkipKeyHeld != 0) ScriptRun(0);
  } else if (code == kBacklogHitHalve || code == kBacklogHitDouble) {
    int32_t s = BacklogWheelStep();
    // Halving stops at 1, so the step, a divisor in StepSize, does not reach 0 here.
    s = code == kBacklogHitHalve ? (s > 1 ? s / 2 : 1) : (s < 8 ? s * 2 : 8);
    view.wheel_step = s;
    g_BacklogWnd->DrawStepMark();
    GfxRenderFrame();
  }
}

void BacklogOnKeyDown(uint32_t vk) {
  if (g_BacklogBusy != 0 || g_BacklogWnd == nullptr || !BacklogPaged()) return;
  const int32_t v = g_BacklogView.per_page;
  const int32_t before = g_BacklogView.top;
  switch (static_cast<int>(vk)) {
    // End and Home set the top directly and must call Moved themselves; the other keys get that
    // through Up and Down.
    case plat::kVkEnd: g_BacklogView.top = BacklogNewestTop(); Moved(before); break;
    case plat::kVkHome: g_BacklogView.top = BacklogOldestTop(); Moved(before); break;
    case plat::kVkPrior: Up(v); break;
    case plat::kVkNext: Down(v); break;
    case plat::kVkLeft: Up(v / 2); break;
    case plat::kVkRight: Down(v / 2); break;
    case plat::kVkUp: Up(1); break;
    case plat::kVkDown: Down(1); break;
    default: break;
  }
}

void BacklogOnWheel(int rotation) {
  if (g_BacklogBusy != 0 || g_BacklogWnd == nullptr || g_BacklogView.per_page == 0) return;
  if (rotation > 0) {
    if (BacklogPaged()) Up(StepSize());
    return;
  }
  if (rotation == 0) return;
  const int32_t before = g_BacklogView.top;
  if (BacklogPaged()) Down(StepSize());
  // A downward turn that leaves the top where it was, as when the log is not paged, exits the
  // backlog.
  if (g_BacklogView.top == before) BacklogExit();
}

void InstallBacklogLinks() {
  g_InputLinks.backlog_press = &BacklogOnLButtonDown;
  g_InputLinks.backlog_release = &BacklogOnLButtonUp;
  g_InputLinks.backlog_hover = &BacklogOnMouseMove;
  g_InputLinks.backlog_wheel = &BacklogOnWheel;
  g_InputLinks.backlog_key = &BacklogOnKeyDown;
  g_InputLinks.backlog_exit = &BacklogExit;
}
