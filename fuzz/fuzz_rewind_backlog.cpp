// The rewind ring, the replay position, the backlog entries and the backlog view of a save record
// as hostile data: a record made against a small scenario (gamekit::RewindFuzzRecord) patched by
// the input (the layout is in gamekit/rewind_fuzz.h) is loaded through the load's checks and
// repairs; a loaded one opens the backlog screen over the software device, which the operation
// bytes drive (keys, wheel, bar presses and drags, step buttons, pages drawn at a given top,
// voice rows), then the rewind goes back from there and the interpreter replays a bounded number
// of commands from the restored position.
//
// Operation byte o: o % 8 picks 0 a key (o / 8 % 8 of End, Home, Page Up, Page Down, Left,
// Right, Up, Down), 1 the wheel away, 2 the wheel towards the player, 3 a press on the bar at
// y = 40 + o, 4 a move to that y, 5 a release on a step button, 6 the page drawn with top o,
// 7 a release on row o / 8 % 8. Bit 0 of the first byte also sets the extras' voiced-page replay.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "gamekit/rewind_fuzz.h"
#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "save/save_record.h"
#include "screens/screens.h"
#include "script/cmd_screens.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/rewind_ring.h"
#include "script/rewind_scene.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/init_game.h"
#include "shell/menu_commands.h"
#include "shell/menu_strings.h"
#include "shell/startup.h"
#include "shell/utilities.h"
#include "shell/wait_timer.h"
#include "text/backlog_wnd.h"
#include "ui/panel.h"

namespace {

constexpr char kTag[] = "fuzz_rewind_backlog";
constexpr int kStepBound = 400;
constexpr int kCallBound = 4;
constexpr uint32_t kWaitBoundMs = 250;
constexpr int kKeys[8] = {plat::kVkEnd, plat::kVkHome, plat::kVkPrior, plat::kVkNext,
                          plat::kVkLeft, plat::kVkRight, plat::kVkUp, plat::kVkDown};
const char* const kNames[] = {"", "ONE", "A TWELVE BYT", "\x82\xa0\x82\xa2"};

CommandHandler g_real[kCommandCount];
int g_steps = 0;
std::vector<uint8_t> g_record;

CmdResult Counted() {
  if (++g_steps > kStepBound) return CmdResult::Stop;
  return g_real[g_CurrentCode - 1]();
}

void WaitBound() {
  if (plat::NowMs() >= kWaitBoundMs) g_Quitting = 1;
}

void Init() {
  plat::headless::Reset();
  if (!plat::MainWindowExists()) plat::CreateMainWindow("fuzz", 800, 600, 0, 0);
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  CreateGfxEngine();
  if (g_Device != nullptr) g_Device->SetFrameCapture(false);  // frames are drawn, not kept
  InstallPanelLinks();
  InstallBacklogLinks();
  g_InstallDir[0] = '\0';
  g_ScenarioName = "scenario.dat";
  const std::vector<uint8_t> scenario = gamekit::RewindFuzzScenario();
  fuzz::WriteFile("scenario.dat", scenario.data(), scenario.size());
  if (!ReadScenarioFile()) __builtin_trap();
  for (int i = 0; i < 4; ++i) g_NameStr[i] = kNames[i];
  g_NameStrCount = 4;
  g_record = gamekit::RewindFuzzRecord();
}

void Operate(uint8_t o) {
  if (g_BacklogWnd == nullptr) return;
  const int y = 40 + o;
  switch (o % 8) {
    case 0: BacklogOnKeyDown(static_cast<uint32_t>(kKeys[o / 8 % 8])); break;
    case 1: BacklogOnWheel(120); break;
    case 2: BacklogOnWheel(-120); break;
    case 3: BacklogOnLButtonDown(780, y); break;
    case 4: BacklogOnMouseMove(780, y); break;
    case 5: BacklogOnLButtonUp(770, o & 8 ? 560 : 580); break;
    case 6: BacklogDrawPage(o, 0); break;
    case 7: BacklogOnLButtonUp(10, 6 + 73 * (o / 8 % 8) + 10); break;
  }
}

// The state each input starts from: live play waiting at a click, no screen up.
void Reset() {
  plat::headless::Reset();
  SetWaitTimer(1, 0, 0);
  g_GameMode = GameMode::kReading;
  g_ReadMode = 0;
  g_Busy = 0;
  g_CommandRunning = 0;
  g_MenuItemMask = 0;
  g_InputBlocked = 0;
  g_BacklogBusy = 0;
  g_Quitting = 0;
  g_StopFlag = 0;
  g_ScriptLock = 0;
  g_steps = 0;
  g_ExtraMode = 0;
  g_OptExHsInvMsg = 0;
  g_OptBacklogType = 1;
  g_ShellLinks.sound_tick = WaitBound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < gamekit::kRewindFuzzOps) return 0;
  fuzz::InScratch here(kTag);
  static const bool ready = (Init(), true);
  (void)ready;
  Reset();
  std::vector<uint8_t> record = g_record;
  for (size_t at = gamekit::kRewindFuzzOps; at + 4 <= size;) {
    const size_t off = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % gamekit::kRewindFuzzAreaSize;
    const size_t n = std::min<size_t>({data[at + 3], size - at - 4, gamekit::kRewindFuzzAreaSize - off});
    std::copy(data + at + 4, data + at + 4 + n, record.begin() + gamekit::kRewindFuzzAreaStart + off);
    at += 4 + n;
  }
  if (!DataLoad(record.data(), record.size())) return 0;
  if (g_RewindIndex != kRewindLive && (g_RewindIndex < -1 || g_RewindIndex >= kRewindNewest)) __builtin_trap();

  // The backlog screen over the loaded ring.
  SetWaitTimer(1, 0, 0);
  g_GameMode = GameMode::kReading;
  ShowBacklog();
  for (size_t i = 0; i < gamekit::kRewindFuzzOps; ++i) Operate(data[i]);
  if (g_BacklogWnd != nullptr) BacklogExit();
  if (g_BacklogWnd != nullptr) __builtin_trap();

  // The rewind, then a bounded replay from where it went back to.
  SetWaitTimer(1, 0, 0);
  g_GameMode = GameMode::kReading;
  g_CommandRunning = 0;
  g_ExtraMode = (data[0] & 1) != 0 ? 3 : 0;
  g_OptExHsInvMsg = data[0] & 1;
  const uint32_t pc = g_ScriptPc;
  RewindScene();
  if (g_ScriptPc >= g_ScriptSize && g_ScriptPc != pc) __builtin_trap();
  if (RewindReplaying()) {
    ResetCommandTable();
    for (int i = 0; i < kCommandCount; ++i) {
      g_real[i] = g_CommandTable[i];
      g_CommandTable[i] = Counted;
    }
    for (int call = 0; call < kCallBound && g_steps <= kStepBound; ++call) {
      ScriptRun(9);
      SetWaitTimer(1, 0, 0);
      g_GameMode = GameMode::kReading;
    }
    ResetCommandTable();
  }
  if (g_RewindIndex != kRewindLive && (g_RewindIndex < -1 || g_RewindIndex > kRewindNewest)) __builtin_trap();
  DeleteOpenScreens();
  plat::Message m;
  while (plat::PeekMessage(&m, 0, 0, true)) {
  }
  return 0;
}
