#include "battle/hp_bar.h"

#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "save/options.h"
#include "script/picture_path.h"
#include "script/scene_layers.h"
#include "script/script_state.h"

namespace {

constexpr int32_t kBaseX = 16, kBaseY = 44;
constexpr int32_t kBarX = 28, kBarY = 52;
// One display refresh in thousandths of a millisecond (60 Hz).
constexpr uint64_t kRefreshMicros = 16667;

// Cuts the whole picture into the engine's cut buffer; 1 when its mask came with it.
int CutWhole(const char* name, char path[kCgPathSize]) {
  CgPathOrEmpty(path, name);
  return g_Gfx->CutImagePart(path, 0, 0, -1, -1);
}

// Waits for the next display refresh after the frame just presented: the row frames of the bar
// run at the speed of the display, not of the machine.
class RefreshPacer {
 public:
  RefreshPacer() : start_(plat::NowMs64()) {}
  void Wait() {
    ++frames_;
    const uint64_t due = start_ + frames_ * kRefreshMicros / 1000;
    const uint64_t now = plat::NowMs64();
    if (now < due) plat::Sleep(static_cast<uint32_t>(due - now));
  }

 private:
  uint64_t start_;
  uint64_t frames_ = 0;
};

}  // namespace

HpBar::~HpBar() { Release(); }

void HpBar::Build() {
  if (g_Gfx == nullptr) return;
  char path[kCgPathSize];
  const size_t size = sizeof(g_Gfx->m_cutBmp);
  if (m_base.name[0] == '\0') {
    const int masked = CutWhole("QZB_HPBASE", path);
    const bool made = masked != 0 ? m_base.CreateNamedMasked(g_Device, path, g_Gfx->m_cutBmp, size)
                                  : m_base.CreateNamed(g_Device, path, g_Gfx->m_cutBmp, size);
    if (!made) m_base.name[0] = '\0';
    m_base.SetPos(kBaseX, kBaseY);
    m_base.SetColor(plat::kGpuWhite);
  }
  if (m_bar.name[0] == '\0') {
    const int masked = CutWhole("QZB_HPBAR", path);
    if (!m_bar.CreateMasked(g_Device, path, g_Gfx->m_cutBmp, size, kBarX, kBarY, 0, 0, masked)) {
      m_bar.name[0] = '\0';
    }
    m_bar.SetPos(kBarX, kBarY);
    m_bar.SetColor(plat::kGpuWhite);
    m_clearedRows = 0;
  }
}

void HpBar::Draw() {
  if (m_shown == 0 || g_FullPicName[0] != '\0') return;
  if (!Built()) Build();
  m_base.DrawIfVisible(g_Device);
  m_bar.DrawIfVisible(g_Device);
}

void HpBar::Release() {
  m_base.Release();
  m_base.name[0] = '\0';
  m_bar.Release();
  m_bar.name[0] = '\0';
}

int32_t HpBar::LostRows(int32_t hp, int32_t max) {
  if (max <= 0) return 0;
  const int64_t lost = (static_cast<int64_t>(max) - hp) * kHpBarRows / max;
  if (lost < 0) return 0;
  return lost > kHpBarRows ? kHpBarRows : static_cast<int32_t>(lost);
}

void HpBar::Update(int animate) {
  if (!Built()) Build();
  const int32_t lost = LostRows(m_hp, m_hpMax);
  if (lost <= m_clearedRows) return;
  if (animate != 0 && g_EffectSpeed != 0 && !IsSkipping() && g_Gfx != nullptr) {
    RefreshPacer pacer;
    for (int32_t row = m_clearedRows; row < lost; ++row) {
      m_bar.ClearAlphaRect(0, row, kHpBarWidth, 1);
      // Only the bar is drawn again: the back buffer keeps the rest of the last frame.
      if (GfxEngine::BeginFrame() >= 0) {
        Draw();
        g_Gfx->EndFrame();
      }
      pacer.Wait();
    }
  } else {
    m_bar.ClearAlphaRect(0, m_clearedRows, kHpBarWidth, lost - m_clearedRows);
  }
  m_clearedRows = lost;
}

void HpBar::SetHp(int32_t hp, int32_t max) {
  m_hp = hp;
  m_hpMax = max;
  Update(0);
}

void HpBar::SetAnimated(int32_t hp, int animate) {
  m_hp = hp;
  Update(animate);
}

void HpBar::Recreate() {
  Build();
  Update(0);
}
