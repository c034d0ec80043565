// The staff roll over damaged or hostile data on a headless engine: two picture records and the
// operands of the roll's commands, the roll cut by a press after a bounded time.
//
// Input: a byte of the time the roll is ended at (4 ms units; as a press would, through the
// wait's turn), u16 lengths of the records "A.IAF" and "B.IAF",
// those bytes, then the operand stream: repeatedly a u16 selector (even: command 146, odd: 147,
// a multiple of 5: command 145 and the end) followed by that command's operands. The list starts
// with entry 0 "A.IAF" from second 0 to 1 and entry 1 "B.IAF" from 0 to 2, so damaged records
// are read without the fuzzer finding their names first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "graphics/gfx_engine.h"
#include "platform/headless/headless.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/command.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/scene_layers.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/wndproc.h"
#include "text/staff_roll.h"

__attribute__((weak)) uint8_t g_CgViewerResult = 0;
__attribute__((weak)) int32_t g_OptAutoMCur = 0;

namespace {

constexpr size_t kHead = 1 + 2 + 2;
constexpr int kCommandBound = 64;
uint32_t g_endAt = 0;

// Every wait turn: from the end time on, a running roll (state 1) finishes as at a press.
void EndBound() {
  if (plat::NowMs() >= g_endAt && g_EffectState == 1) g_EffectState = 2;
}

void Init() {
  plat::headless::Reset();
  if (!plat::MainWindowExists()) plat::CreateMainWindow("fuzz", 160, 120, 0, 0);
  g_ScreenWidth = 160;  // small frames: the roll draws one per pixel of movement
  g_ScreenHeight = 120;
  CreateGfxEngine();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InScratch here("fuzz_staff_roll");
  static bool once = (Init(), true);
  (void)once;
  if (size < kHead) return 0;
  plat::headless::Reset();
  size_t at = kHead;
  auto chunk = [&](size_t lengthAt) {
    size_t n = size_t(data[lengthAt]) | size_t(data[lengthAt + 1]) << 8;
    if (n > size - at) n = size - at;
    fuzz::WriteFile(lengthAt == 1 ? "A.IAF" : "B.IAF", data + at, n);
    at += n;
  };
  chunk(1);
  chunk(3);
  plat::ClearDirectoryCache();

  ResetStaffRollLists();
  std::snprintf(g_StaffPicNames[0], kStaffPicNameSize, "A.IAF");
  std::snprintf(g_StaffPicNames[1], kStaffPicNameSize, "B.IAF");
  g_StaffPicList[0] = g_StaffPicNames[0];
  g_StaffPicList[1] = g_StaffPicNames[1];
  g_StaffPicCount = 2;
  g_StaffPicStart[0] = g_StaffPicStart[1] = 0;
  g_StaffPicEnd[0] = 1;
  g_StaffPicEnd[1] = 2;

  std::vector<uint8_t> stream(data + at, data + size);
  ScriptSetImage(stream.data(), static_cast<uint32_t>(stream.size()));
  g_EffectSpeed = 100;
  g_WindowActive = 1;
  g_EffectState = 0;
  g_Quitting = 0;
  g_GameMode = GameMode::kReading;
  g_endAt = uint32_t(data[0]) * 4;
  g_ShellLinks.sound_tick = EndBound;
  for (int k = 0; k < kCommandBound && !g_ScriptFault; ++k) {
    const uint16_t selector = ScriptReadU16();
    if (g_ScriptFault) break;
    if (selector % 5 == 0) {
      CmdStaffRoll();
      break;
    }
    if (selector % 2 == 0) {
      CmdStaffRollFile();
    } else {
      CmdStaffRollStep();
    }
  }
  ScriptSetImage(nullptr, 0);
  return 0;
}
