// The device reset: every device object of the engine and of the open screens released in a fixed
// order, the device reset for the window or the full screen, and everything built again, while
// input and the interpreter are locked out. The scene's pictures keep their textures (see
// device_reset.h).
#include "graphics/device_reset.h"

#include <algorithm>
#include <iterator>

#include "graphics/gfx_engine.h"
#include "graphics/scene_pictures.h"
#include "save/options.h"
#include "script/interpreter.h"
#include "script/scene_layers.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "text/waku_bar.h"

ScreenResetEntry g_ScreenResets[kResetScreenCount];
DeviceResetLinks g_DeviceResetLinks;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

const ScreenResetEntry& Entry(ResetScreen s) { return g_ScreenResets[static_cast<int>(s)]; }

// The panels released by this reset, so that one shown in two roles is released once.
class Released {
 public:
  // Releases panel through the entry of the screen it belongs to; a panel no rebuildable screen
  // owns keeps its controls (their textures survive the reset).
  void Release(Panel* panel) {
    if (panel == nullptr || std::find(done_, done_ + count_, panel) != done_ + count_) return;
    for (const ScreenResetEntry& e : g_ScreenResets) {
      if (e.open == nullptr || e.rebuild == nullptr || e.open() != panel) continue;
      if (count_ < static_cast<int>(std::size(done_))) done_[count_++] = panel;
      if (e.release != nullptr) {
        e.release();
      } else if (g_DeviceResetLinks.release_panel != nullptr) {
        g_DeviceResetLinks.release_panel(panel);
      }
      return;
    }
  }
  void ReleaseScreen(ResetScreen s) {
    const ScreenResetEntry& e = Entry(s);
    if (e.open != nullptr) Release(e.open());
  }

 private:
  Panel* done_[8] = {};
  int count_ = 0;
};

template <typename F, typename... A>
void Call(F f, A... args) {
  if (f != nullptr) f(args...);
}

bool IsBar(WakuBar* bar, const Panel* panel) {
  return bar != nullptr && panel != nullptr && WakuBarPanel(bar) == panel;
}

}  // namespace

GfxEngine::Presentation GfxEngine::WantedPresentation() const {
  Presentation p;
  p.windowed = g_FullScreen == 0;
  p.outW = p.windowed ? m_width : g_DisplayWidth;
  p.outH = p.windowed ? m_height : g_DisplayHeight;
  p.stretch = g_StretchDraw;
  p.keepAspect = g_FullScreenKeepAspect;
  return p;
}

void GfxEngine::ReleaseObjects(bool withBattle) {
  m_planePtr[0] = m_planeA;
  m_planePtr[1] = m_planeB;
  Released released;
  released.Release(m_activePanel);
  released.ReleaseScreen(ResetScreen::kChoicePanel);
  released.Release(m_prevPanel);
  released.Release(m_modalPanel);
  released.ReleaseScreen(ResetScreen::kDropList);
  WakuBar* bar = m_msgLayer.m_bar;
  if (IsBar(bar, m_activePanel)) m_resetBarWas |= 1;
  if (IsBar(bar, m_prevPanel)) m_resetBarWas |= 2;
  // The name plate keeps what it shows: the rebuilt window takes the kept textures back.
  if (m_msgLayer.m_plateTex != nullptr) {
    m_keptPlate[0] = std::move(m_msgLayer.m_plateTex);
    m_keptPlate[1] = std::move(m_msgLayer.m_plateShadowTex);
  }
  m_msgLayer.ReleaseTextures();
  if (bar != nullptr) Call(g_DeviceResetLinks.bar_release_controls, bar);
  m_msgLayer.DeleteClickAnims();
  if (withBattle) Call(g_DeviceResetLinks.release_battle);
  m_screenSurfaceStale = true;
}

void GfxEngine::RemakeMessageLayer() {
  if (m_msgLayer.name[0] == '\0') {
    m_keptPlate[0].reset();
    m_keptPlate[1].reset();
    return;
  }
  LoadImageToWork(m_msgLayer.name);
  m_msgLayer.Create(m_device.get(), m_workBmp, sizeof(m_workBmp));
  const bool fits = m_keptPlate[0] != nullptr && m_msgLayer.m_plateTex != nullptr &&
                    m_keptPlate[0]->Width() == m_msgLayer.m_plateTex->Width() &&
                    m_keptPlate[0]->Height() == m_msgLayer.m_plateTex->Height();
  if (fits) {
    m_msgLayer.m_plateTex = std::move(m_keptPlate[0]);
    m_msgLayer.m_plateShadowTex = std::move(m_keptPlate[1]);
  }
  m_keptPlate[0].reset();
  m_keptPlate[1].reset();
}

void GfxEngine::RemakeButtonBar(bool recreate) {
  WakuBar* bar = m_msgLayer.m_bar;
  if (bar == nullptr) {
    if (g_BgName[0] == '\0') return;
    bar = m_msgLayer.m_bar = WakuBarMake();
    if (bar != nullptr && MsgVoicePlayable()) m_msgLayer.DrawVoiceButton();
  } else if (recreate) {
    Call(g_DeviceResetLinks.bar_recreate, bar);
  }
  if (bar != nullptr && (g_HoverBarState != 0 || g_OptWakuBtnLock != 0)) WakuBarShow(bar, 1);
}

int GfxEngine::ResetDevice(int mode) {
  const Presentation wanted = WantedPresentation();
  const bool lost = m_device->CheckDevice() != plat::GpuStatus::Ok;
  // Activation of a live device with nothing to change: nothing was lost here.
  if (mode == 1 && !lost && !m_released && m_presented && wanted == m_presentation) return 0;

  if (mode == 2) ClearWindow(2);
  const uint8_t busy = g_Busy;
  // The input lock as it was before the first release (a reset inside a click keeps it held).
  const uint8_t input = m_released ? m_inputBlockedBefore : g_InputBlocked;
  g_InputBlocked = 1;
  g_ScriptLock = 1;
  g_Busy = 1;
  m_resetBarWas = 0;
  ReleaseObjects(true);

  // The game area is always the back buffer, unscaled: the present fits it into the window or
  // the screen with black around it, so the letterbox offsets stay 0 and no borders are needed.
  g_LetterboxX = g_LetterboxY = 0;
  g_WakuBarOffsetY = 0;
  if (!wanted.windowed || mode != 0) {
    m_present.windowed = wanted.windowed;
    m_present.refreshHz = wanted.windowed ? 0 : 60;
    if (!wanted.windowed) {
      g_OutputWidth = wanted.outW;
      g_OutputHeight = wanted.outH;
    }
    if (m_device->Reset(m_width, m_height, m_present.presenter) != plat::GpuStatus::Ok) {
      // Everything stays released and the interpreter locked out until a later call succeeds.
      m_released = true;
      m_inputBlockedBefore = input;
      g_Busy = busy;
      g_InputBlocked = input;
      return -1;
    }
    g_PresentParity = 0;
    if (mode == 2) ClearWindow(wanted.windowed ? 2 : 0);
  }
  m_presentation = wanted;
  m_presented = true;

  RemakeMessageLayer();
  RemakeButtonBar(true);
  if (m_resetBarWas != 0 && m_msgLayer.m_bar != nullptr) {
    Panel* bar = WakuBarPanel(m_msgLayer.m_bar);
    if ((m_resetBarWas & 1) != 0) m_activePanel = bar;
    if ((m_resetBarWas & 2) != 0) m_prevPanel = bar;
  }
  m_msgLayer.CreateClickAnims();
  for (const ScreenResetEntry& e : g_ScreenResets) {
    if (e.open != nullptr && e.rebuild != nullptr && e.open() != nullptr) e.rebuild();
  }
  Call(g_DeviceResetLinks.rebuild_battle);

  m_released = false;
  g_Busy = busy;
  g_ScriptLock = 0;
  g_InputBlocked = input;
  return 0;
}

void GfxEngine::ReleaseDeviceObjects() {
  const uint8_t busy = g_Busy;
  if (!m_released) m_inputBlockedBefore = g_InputBlocked;
  g_InputBlocked = 1;
  g_ScriptLock = 1;
  g_Busy = 1;
  m_resetBarWas = 0;
  ReleaseObjects(false);
  m_released = true;
  g_Busy = busy;
}

void GfxEngine::RebuildMessageWindow() {
  if (m_msgLayer.name[0] == '\0') return;
  m_planePtr[0] = m_planeA;
  m_planePtr[1] = m_planeB;
  if (m_msgLayer.m_plateTex != nullptr) {
    m_keptPlate[0] = std::move(m_msgLayer.m_plateTex);
    m_keptPlate[1] = std::move(m_msgLayer.m_plateShadowTex);
  }
  m_msgLayer.ReleaseTextures();
  RemakeMessageLayer();
  if (m_msgLayer.m_bar != nullptr) Call(g_DeviceResetLinks.bar_release_controls, m_msgLayer.m_bar);
  RemakeButtonBar(true);
  m_msgLayer.CreateClickAnims();
}

void GfxEngine::ResetScene(const char* /*unused*/) {
  ResetDevice(0);
  for (Sprite& bg : m_bg) bg.Clear();
  for (OrderedSprite& ch : m_chars) ch.Clear();
  m_overlay.Clear();
  m_msgLayer.ClearNamePlate();
  m_msgLayer.m_shown = 0;
  g_BgScrollX = g_BgScrollY = 0;
}

void GfxEngine::ClearWindow(int /*mode*/) {
  // The back buffer is the game area, which the present fits into the window or the screen with
  // black around it: a black back buffer is a black window whatever the mode.
  if (m_device == nullptr || m_device->InScene()) return;
  m_device->Clear(kBlack);
  m_device->Present();
}

void RebuildMessageWindow() {
  if (g_Gfx != nullptr) g_Gfx->RebuildMessageWindow();
}
