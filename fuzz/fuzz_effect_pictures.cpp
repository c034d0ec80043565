// The engine's effect pictures from damaged or hostile data on a headless engine: a frame
// animation file, a rule picture for a rule wipe and a picture blurred in a filter rectangle.
//
// Input: a byte of animation frames, a byte of wipe steps, a u16 wipe width, seven i32 filter
// fields (x, y, w, h, kind, passes, size), u16 lengths of the animation file and of the rule
// picture (its decoded bytes, stored in a picture record), those bytes, and the rest as the
// decoded picture the filter blurs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "graphics/gfx_engine.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/scene_layers.h"
#include "script/transition_record.h"
#include "shell/game_state.h"
#include "shell/wndproc.h"

namespace {

constexpr size_t kHead = 2 + 2 + 7 * 4 + 4;

int32_t I32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}

void Init() {
  plat::headless::Reset();
  if (!plat::MainWindowExists()) plat::CreateMainWindow("fuzz", 800, 600, 0, 0);
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  CreateGfxEngine();
  plat::CreateDirectories("CG");
  // Two small backgrounds, taken in turn so that every wipe loads its next one.
  const auto bg = [](uint32_t rgb) {
    return gamekit::IafRecordOf(gamekit::GradientImage(64, 48, rgb, 0xFFFFFF), 0, 0);
  };
  gamekit::WriteBytes("CG/BGA.IAF", bg(0x204060));
  gamekit::WriteBytes("CG/BGB.IAF", bg(0x604020));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InScratch here("fuzz_effect_pictures");
  static bool once = (Init(), true);
  (void)once;
  if (size < kHead) return 0;
  plat::headless::Reset();
  g_EffectSpeed = 100;
  g_WindowActive = 1;
  g_EffectState = 0;
  const int32_t frames = data[0] % 8;
  const uint8_t steps = data[1];
  const int32_t width = int32_t(data[2]) | int32_t(data[3]) << 8;
  SceneLayer& bg = g_SceneLayers[kBgLayer];
  bg.offset = I32(data + 4);
  bg.filterY = I32(data + 8);
  bg.filterW = I32(data + 12);
  bg.filterH = I32(data + 16);
  bg.filterKind = I32(data + 20);
  bg.filterPasses = I32(data + 24);
  bg.filterSize = I32(data + 28);
  size_t at = kHead;
  auto chunk = [&](size_t lengthAt) {
    size_t n = size_t(data[lengthAt]) | size_t(data[lengthAt + 1]) << 8;
    if (n > size - at) n = size - at;
    std::vector<uint8_t> bytes(data + at, data + at + n);
    at += n;
    return bytes;
  };
  const std::vector<uint8_t> animation = chunk(32);
  const std::vector<uint8_t> rule = chunk(34);
  fuzz::WriteFile("CG/ANIM.IAF", animation.data(), animation.size());
  const std::vector<uint8_t> record = gamekit::IafRecord(rule, {}, gamekit::PackMode::Stored);
  fuzz::WriteFile("CG/RULE.IAF", record.data(), record.size());
  plat::ClearDirectoryCache();

  GfxEngine& gfx = *g_Gfx;
  gfx.PlayIafAnimation("CG\\ANIM", frames, 1, 0);
  static bool second = false;
  second = !second;
  TransitionRecord r;
  r.w = 800;
  r.h = 600;
  r.time = 1;
  gfx.TransitionWipe(second ? "CG\\BGB" : "CG\\BGA", "CG\\RULE", r, width, steps);

  std::memset(gfx.m_workBmp, 0, 64);
  std::memcpy(gfx.m_workBmp, data + at, std::min<size_t>(size - at, sizeof(gfx.m_workBmp)));
  gfx.ApplyImageFilter();
  return 0;
}
