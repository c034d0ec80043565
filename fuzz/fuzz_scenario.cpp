// Random bytes as a scenario image, run through the interpreter headless over a graphics engine
// (pictures that are not there load as empty ones), so the picture commands reach the engine.
// Every command is counted and the run is cut after a bound, so scenarios that jump in circles
// end too; effects and waits draw at most a bound of frames and wait at most a bound of virtual
// time per input, then everything ends as it does when the program quits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "save/options.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"

__attribute__((weak)) uint8_t g_CgViewerResult = 0;
__attribute__((weak)) int32_t g_OptAutoMCur = 0;

namespace {

constexpr int kStepBound = 2000;
constexpr int kCallBound = 16;
CommandHandler g_real[kCommandCount];
int g_steps = 0;

constexpr uint64_t kFrameBound = 12;
constexpr uint32_t kWaitBoundMs = 250;
uint64_t g_presentsAtStart = 0;

// Every wait turn: past the bounds the program counts as quitting, which ends every wait and
// effect at once and stops the interpreter.
void WaitBound() {
  const bool drawn = g_Device != nullptr && g_Device->PresentCount() - g_presentsAtStart > kFrameBound;
  if (drawn || plat::NowMs() >= kWaitBoundMs) g_Quitting = 1;
}

CmdResult Counted() {
  if (++g_steps > kStepBound) return CmdResult::Stop;
  return g_real[g_CurrentCode - 1]();
}

void Init() {
  plat::headless::Reset();
  if (!plat::MainWindowExists()) plat::CreateMainWindow("fuzz", 800, 600, 0, 0);
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  CreateGfxEngine();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InScratch here("fuzz_scenario");  // what the engine and the commands read or write is there
  static bool once = (Init(), true);
  (void)once;
  plat::headless::Reset();
  ResetCommandTable();
  for (int i = 0; i < kCommandCount; ++i) {
    g_real[i] = g_CommandTable[i];
    g_CommandTable[i] = Counted;
  }
  std::vector<uint8_t> image(data, data + size);
  ScriptSetImage(image.data(), static_cast<uint32_t>(image.size()));
  for (auto& v : g_ScriptVars) v = 0;
  g_CallDepth = 0;
  g_StopFlag = 0;
  g_ScriptLock = 0;
  g_ResumeOp = 0;
  g_ReadMode = 0;
  g_RewindIndex = -2;
  g_GameMode = GameMode::kReading;
  g_Busy = 0;
  g_steps = 0;
  g_EffectSpeed = 100;
  g_WindowActive = 1;
  g_ForceRedraw = 0;
  g_EffectState = 0;
  g_Quitting = 0;
  g_ShellLinks.sound_tick = WaitBound;
  g_presentsAtStart = g_Device != nullptr ? g_Device->PresentCount() : 0;
  ResetSceneRecords();
  for (int call = 0; call < kCallBound && g_steps <= kStepBound; ++call) {
    ScriptRun(9);
    SetWaitTimer(1, 0, 0);
    g_GameMode = GameMode::kReading;
  }
  ScriptSetImage(nullptr, 0);
  g_Quitting = 0;
  return 0;
}
