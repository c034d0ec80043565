// The engine's operations on the message layer's button bar: remade, shown, slid in and out,
// hovered; and the calls the script and the shell make on the bar.
#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "save/options.h"
#include "script/message_state.h"
#include "shell/menu_strings.h"
#include "text/msg_layer.h"
#include "text/waku_bar.h"

namespace {

// Length of a whole slide per unit of g_EffectSpeed: a speed of 30 gives 150 ms, however many
// steps there are.
constexpr int32_t kSlideMsPerSpeed = 5;

struct SlideContext {
  GfxEngine* gfx;
  WakuBar* bar;
  int n;
  bool in;
};

// With n = 20 a slide in goes from 20 pixels below the home place up to 0, and a slide out from 0
// down to 20.
void DrawSlideStep(int i, void* ctx) {
  auto* s = static_cast<SlideContext*>(ctx);
  s->bar->Move(0, s->in ? s->n - i : i);
  s->gfx->RenderFrameFocused(s->bar, -1, 0);
}

uint32_t Now() { return plat::NowMs(); }

void Slide(GfxEngine* gfx, WakuBar* bar, int n, bool in) {
  SlideContext ctx{gfx, bar, n, in};
  // A negative speed counts as 0. The period is then 0, every step is already due, and only the
  // last one is drawn.
  const int32_t speed = g_EffectSpeed > 0 ? g_EffectSpeed : 0;
  SlideSteps(n, static_cast<uint32_t>(speed) * kSlideMsPerSpeed, plat::NowMs(), &Now, &DrawSlideStep, &ctx);
}

}  // namespace

// Steps that are late are skipped, but the loop never waits for one that is early. With n = 20 and
// a period of 100 ms, step 5 is due at 25 ms: at 10 ms it is drawn at once, at 30 ms it is
// dropped. An n of 0 draws one step, a negative n none.
int SlideSteps(int n, uint32_t period_ms, uint32_t t0, uint32_t (*now)(), void (*draw)(int i, void* ctx),
               void* ctx) {
  int drawn = 0;
  for (int i = 0; i <= n; ++i) {
    // The product is taken in 64 bits so that a long period times i cannot overflow, and the
    // divisor is at least 1 for n = 0.
    const uint32_t due = static_cast<uint32_t>(uint64_t{period_ms} * static_cast<uint32_t>(i) / static_cast<uint32_t>(n > 0 ? n : 1));
    // The unsigned difference stays right when the millisecond clock wraps past zero.
    if (now() - t0 < due || i == n) {
      draw(i, ctx);
      ++drawn;
    }
  }
  return drawn;
}

void GfxEngine::RecreateWakuBar() {
  WakuBar* old = m_msgLayer.m_bar;
  if (old == nullptr) return;
  // Compared before the delete, because the engine may hold the old bar in these two pointers;
  // both must be turned to the new bar or they would point to freed memory.
  const bool active = m_activePanel == old;
  const bool previous = m_prevPanel == old;
  delete old;
  m_msgLayer.m_bar = new WakuBar();
  if (active) m_activePanel = m_msgLayer.m_bar;
  if (previous) m_prevPanel = m_msgLayer.m_bar;
}

void GfxEngine::ShowWakuBar(int render) {
  if (WakuBar* bar = m_msgLayer.m_bar; bar != nullptr) {
    // A slide out ends with the strip n pixels low, so it is put back in its home place before it
    // is shown.
    bar->Move(0, 0);
    bar->Show(1);
  }
  if (render != 0) RenderFrame();
}

void GfxEngine::SlideInWakuBar(int n) {
  WakuBar* bar = m_msgLayer.m_bar;
  if (bar != nullptr) {
    // Shown before the slide, so that the steps have a visible bar to draw.
    bar->Show(1);
    if (g_EffectSpeed != 0) Slide(this, bar, n, true);
  }
  RenderFrame();
}

void GfxEngine::SlideOutWakuBar(int n) {
  WakuBar* bar = m_msgLayer.m_bar;
  if (bar != nullptr) Slide(this, bar, n, false);
  m_msgLayer.SetPosition(g_MsgWindowX, g_MsgWindowY);
  RenderFrame();
  if (bar != nullptr) bar->Show(0);
}

void GfxEngine::HoverWakuBar(int32_t x, int32_t y, int32_t) {
  if (WakuBar* bar = m_msgLayer.m_bar; bar != nullptr) bar->Hover(x, y);
}

void GfxEngine::Refresh() { RenderFrame(); }

void ShowWakuBarNow(int render) {
  if (g_Gfx != nullptr) g_Gfx->ShowWakuBar(render);
}
void SlideInWakuBar(int n) {
  if (g_Gfx != nullptr) g_Gfx->SlideInWakuBar(n);
}
void SlideOutWakuBar(int n) {
  if (g_Gfx != nullptr) g_Gfx->SlideOutWakuBar(n);
}
void HoverWakuBar(int x, int y) {
  if (g_Gfx != nullptr) g_Gfx->HoverWakuBar(x, y, 0);
}
