// The frame animation: the pictures of one file ("%s.IAF", picture records back to back) shown in
// turn as the background, one per interval; a frame that comes late is passed over (at most one
// per frame shown) so the animation keeps its pace. A click of the given kind or the finish state
// ends it after the frame being shown, which stays as the background.
#include <cstdio>
#include <string>

#include "graphics/effect_loop.h"
#include "graphics/gfx_engine.h"
#include "graphics/picture_names.h"
#include "graphics/scene_build.h"
#include "graphics/scene_calls.h"
#include "graphics/scene_pictures.h"
#include "platform/clock.h"
#include "shell/game_state.h"
#include "shell/waits.h"

void GfxEngine::PlayIafAnimation(const char* name, int32_t frames, int32_t interval,
                                 int waitKind) {
  ReportSceneCall("PlayIafAnimation", name, nullptr, nullptr, nullptr, frames, interval, waitKind);
  g_EffectState = effect_state::kAnimation;
  const uint32_t step = interval > 0 ? static_cast<uint32_t>(interval) : 0;
  StepLoop::Arm(step);
  uint32_t t = plat::NowMs();
  plat::File file;
  if (name == nullptr ||
      file.Open((std::string(name) + ".IAF").c_str(), plat::PathOrigin::kData,
                plat::OpenMode::kRead) != plat::FileError::kNone) {
    StepLoop::Finish();
    return;
  }
  Sprite& bg = *m_sceneA.bg;
  for (int32_t k = 0; k < frames;) {
    if (g_ShellLinks.sound_tick != nullptr) g_ShellLinks.sound_tick();
    if (plat::TimeBefore(t, plat::NowMs())) {
      // Late: this frame is dropped; a late last frame ends the animation.
      t += step;
      if (++k >= frames || !SkipIafRecord(m_packs, file)) break;
    }
    uint32_t size = 0;
    ClearLastImageName();  // the frame is unpacked into the work image
    if (!ReadIafFrame(m_packs, file, m_workBmp, sizeof(m_workBmp), &size)) break;
    char number[16];
    std::snprintf(number, sizeof(number), "%03d", static_cast<int>(k));
    bg.Clear();
    bg.CreateNamed(g_Device, (std::string(name) + number).c_str(), m_workBmp, size);
    bg.SetPos(g_BgScrollX, g_BgScrollY);
    bg.SetColor(kSceneOpaque);
    if (BeginFrame() > 0) {
      bg.Draw(g_Device, kSceneOpaque);
      EndFrame();
    }
    if (WaitTime(1, static_cast<uint32_t>(waitKind)) != 0 ||
        g_EffectState == effect_state::kAnimation + 1) {
      break;
    }
    StepLoop::Arm(step);
    t += step;
    ++k;
  }
  StepLoop::Finish();
}
