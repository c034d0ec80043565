// SelPanel: the choices of a script choice as a column of text buttons over the "SelBase"
// backdrop, each in the frame piece of "WAKU_S", with their appearance effect. The select
// commands make it (kept in g_SelPanel), make it the engine's active panel, play the effect and
// wait in game mode 10 or 11; the shell's click handler answers with the clicked choice and the
// interpreter deletes the panel.
//
// Choice i's rectangle is (w0, w1 + i x w4, w2, w3) of the layout words (g_ChoiceLayout); its
// label is g_ChoiceTexts[i], drawn centred in the engine's text style of the moment the panel is
// made, the hover label in that style's shadow colour, both without shadow.
#pragma once
#include <cstdint>

#include "graphics/text_style.h"
#include "ui/panel.h"

class TextButton;

constexpr int kSelPanelChoices = 10;
constexpr int32_t kChoiceEffectFrames = 16;  // frames per choice of effects 1 and 2

class SelPanel : public Panel {
 public:
  // From g_ChoiceCount (at most 10), g_ChoiceLayout, g_ChoiceTexts and the text style.
  SelPanel();

  // Shows the panel and plays the effect: 1 the choices appear one after another, widening from
  // their centre line; 2 the same, growing from their centre; 3 one frame of all of them narrow;
  // 4 nothing over the backdrop. Another kind is replaced by one of 1 to 4 at random. Each frame
  // takes OVERLAP / 4 ms; OVERLAP 0, an inactive window or a press (state 12) ends it, and it
  // always ends with the closing frame of every choice drawn normally.
  void PlayChoiceEffect(int kind);
  // After a device reset: the backdrop, the choices and their labels again (no effect).
  void Recreate();

  int ChoiceCount() const { return m_choiceCount; }
  const ControlRect& ChoiceRect(int i) const { return m_rects[i]; }
  const TextRecord& NormalText() const { return m_normalText; }
  const TextRecord& HoverText() const { return m_hoverText; }

 private:
  void LoadBackdrop();
  void MakeChoices();
  TextButton* Choice(int i);
  void DrawStep();
  void DrawClosingFrame();

  int32_t m_choiceCount = 0;
  int32_t m_effectKind = 0;
  int32_t m_animated = 0;
  int32_t m_frame = 0;
  TextRecord m_normalText;
  TextRecord m_hoverText;
  ControlRect m_rects[kSelPanelChoices] = {};
  ControlImageRect m_pictures[kSelPanelChoices] = {};
};

extern SelPanel* g_SelPanel;

// The choice panel's entries of the input routing (modes 10 and 11): the choice clicked, the
// hover, the panel made active again, an open panel closed.
void InstallSelPanelLinks();
