/*
 * Builds the column of choice buttons from the script's global choice data and plays their
 * appearance in a frame loop of its own. The constructor fixes the rectangles and the two text
 * styles, then loads the backdrop and creates the controls; a device reset repeats only the
 * loading and creation from those kept values. During the effect DrawStep draws one step and
 * advances the counters, and it reports the end by setting the effect kind to 0, which the loop
 * tests. The input routing reaches the panel through g_SelPanel and accepts a null there.
 */
#include "screens/sel_panel.h"

#include <algorithm>
#include <cstring>

#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/cmd_choice.h"
#include "script/picture_path.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/utilities.h"
#include "shell/waits.h"
#include "shell/wndproc.h"
#include "ui/text_button.h"

SelPanel* g_SelPanel = nullptr;

namespace {

constexpr uint32_t kTypes[kSelPanelChoices] = {kTextButton, kTextButton, kTextButton, kTextButton,
                                               kTextButton, kTextButton, kTextButton, kTextButton,
                                               kTextButton, kTextButton};
// Every choice alone, then an entry past the table that ends the walk.
constexpr ControlGroup kGroups[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5},
                                    {1, 6}, {1, 7}, {1, 8}, {1, 9}, {16, 16}};

void PicturePath(char out[kCgPathSize], const char* name) { MakeCgPath(out, kCgPathSize, name); }

}  // namespace

SelPanel::SelPanel() {
  // The rectangle and picture arrays hold ten entries, so the script's count is forced into 0 to
  // 10 before it bounds any loop.
  m_choiceCount = g_ChoiceCount < 0 ? 0 : (g_ChoiceCount > kSelPanelChoices ? kSelPanelChoices : g_ChoiceCount);
  int32_t w[kChoiceLayoutWords];
  for (int i = 0; i < kChoiceLayoutWords; ++i) w[i] = static_cast<int32_t>(g_ChoiceLayout[i]);
  // A choice larger than the game area cannot be shown: its label layer keeps to the screen.
  w[2] = std::clamp<int32_t>(w[2], 0, g_ScreenWidth);
  w[3] = std::clamp<int32_t>(w[3], 0, g_ScreenHeight);
  // Layout words 100, 200, 300, 40, 50 put choice 2 at (100, 300) with size 300 x 40, since 200 +
  // 2 x 50 = 300. Entries past the count keep their zero rectangles.
  for (int i = 0; i < m_choiceCount; ++i) {
    m_rects[i] = {w[0], w[1] + i * w[4], w[2], w[3]};
    // Both looks use the same frame piece; only the labels differ.
    m_pictures[i].normal = {0, 0, w[2], w[3]};
    m_pictures[i].alt = {0, 0, w[2], w[3]};
  }
  if (g_Gfx != nullptr) g_Gfx->GetTextStyle(&m_normalText);
  m_normalText.alignH = m_normalText.alignV = 1;
  m_hoverText = m_normalText;
  // The hover colour has to be taken before the next line clears the shadow colour in both styles.
  m_hoverText.colour = m_normalText.shadowColour;
  m_normalText.shadowColour = m_hoverText.shadowColour = 0;
  LoadBackdrop();
  MakeChoices();
}

void SelPanel::LoadBackdrop() {
  char path[kCgPathSize];
  PicturePath(path, "SelBase");
  LoadBackgroundAlpha(path, -1, -1, g_ScreenWidth + 8, g_ScreenHeight + 2, 0, 0);
}

void SelPanel::MakeChoices() {
  char sheet[kCgPathSize];
  PicturePath(sheet, "WAKU_S");
  // All ten controls are requested whatever the count, which is why the click entry checks the
  // index against ChoiceCount.
  CreateControlsWithFont(sheet, kSelPanelChoices, m_rects, m_pictures, kTypes,
                         static_cast<int>(sizeof kGroups / sizeof kGroups[0]), kGroups,
                         &m_normalText, &m_hoverText);
}

void SelPanel::Recreate() {
  LoadBackdrop();
  MakeChoices();
  Show(1);
}

TextButton* SelPanel::Choice(int i) {
  ControlSlot* slot = Slot(i);
  if (slot == nullptr || slot->type != kTextButton) return nullptr;
  return static_cast<TextButton*>(slot->control);
}

// Choices before m_animated are finished and drawn normally, and the one at m_animated is drawn at
// its current stage. The frame counter rises before drawing, so stages run from 1 to 16. Three
// choices take 48 steps, and the last of them sets the kind to 0. With no choices the first step
// ends the effect.
void SelPanel::DrawStep() {
  switch (m_effectKind) {
    case 1:
    case 2: {
      if (m_animated >= m_choiceCount) {
        m_effectKind = 0;
        return;
      }
      for (int j = 0; j < m_animated; ++j) {
        if (TextButton* b = Choice(j)) b->Draw(0);
      }
      ++m_frame;
      if (TextButton* b = Choice(m_animated)) {
        if (m_effectKind == 1) {
          b->DrawSqueezed(0, m_frame, kChoiceEffectFrames);
        } else {
          b->DrawZoomed(0, m_frame, kChoiceEffectFrames);
        }
      }
      if (m_frame >= kChoiceEffectFrames) {
        m_frame = 0;
        if (++m_animated >= m_choiceCount) m_effectKind = 0;
      }
      return;
    }
    case 3:
      for (int j = 0; j < m_choiceCount; ++j) {
        if (TextButton* b = Choice(j)) b->DrawSqueezed(0, 1, kChoiceEffectFrames);
      }
      m_effectKind = 0;
      return;
    // Kind 4 ends here without drawing a choice, so its single frame shows the bare backdrop.
    default:
      m_effectKind = 0;
      return;
  }
}

void SelPanel::DrawClosingFrame() {
  if (g_Gfx == nullptr || GfxEngine::BeginFrame() < 0) return;
  g_Gfx->DrawSceneLayers();
  m_background.DrawIfVisible(g_Device);
  for (int j = 0; j < m_choiceCount; ++j) {
    if (TextButton* b = Choice(j)) b->Draw(0);
  }
  g_Gfx->EndFrame();
}

void SelPanel::PlayChoiceEffect(int kind) {
  // State 11 lets the loop run and 12 stops it. An inactive window starts at 12 and goes straight
  // to the closing frame.
  g_EffectState = g_WindowActive != 0 ? 11 : 12;
  Show(1);
  if (kind < 1 || kind > 4) kind = Random(4) + 1;
  m_effectKind = kind;
  m_animated = 0;
  m_frame = 0;
  while (g_EffectState != 12 && g_Gfx != nullptr) {
    if (g_EffectSpeed == 0) break;
    // An OVERLAP of 100 gives 25 ms a frame, so three choices in effect 1 take about 48 x 25 =
    // 1200 ms.
    WaitTime(0, static_cast<uint32_t>(g_EffectSpeed) / 4);
    if (GfxEngine::BeginFrame() >= 0) {
      g_Gfx->DrawSceneLayers();
      m_background.DrawIfVisible(g_Device);
      DrawStep();
      if (g_Gfx != nullptr) g_Gfx->EndFrame();
    } else {
      // The step is also taken when no frame can begin; otherwise the counters would stand still
      // and the loop would not reach its end.
      DrawStep();
    }
    WaitTime(1, 0);
    // Tested after the wait, so the last step stays on screen for its full time.
    if (m_effectKind == 0) break;
  }
  DrawClosingFrame();
  g_EffectState = 0;
}

void InstallSelPanelLinks() {
  g_InputLinks.choice_click = [](int x, int y) {
    if (g_SelPanel == nullptr) return -1;
    const int i = g_SelPanel->Click(x, y);
    return i >= 0 && i < g_SelPanel->ChoiceCount() ? i : -1;
  };
  g_InputLinks.choice_hover = [](int x, int y) {
    if (g_SelPanel != nullptr) g_SelPanel->Hover(x, y);
  };
  g_InputLinks.choice_make_active = [] {
    if (g_SelPanel != nullptr && g_Gfx != nullptr) g_Gfx->SetActivePanel(g_SelPanel);
  };
  g_InputLinks.choice_close = [] {
    if (g_SelPanel == nullptr) return;
    // The engine's pointer is dropped before the panel is freed, but only if it is this panel.
    if (g_Gfx != nullptr && g_Gfx->m_activePanel == g_SelPanel) g_Gfx->SetActivePanel(nullptr);
    delete g_SelPanel;
    g_SelPanel = nullptr;
  };
}
