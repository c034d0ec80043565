// Settings screen 1: building the page, its mode list, clicks and defaults (Apply is in
// config_page1_apply.cpp).
#include "screens/config_page1.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/gfx_engine.h"
#include "platform/queue.h"
#include "save/options.h"
#include "screens/settings_common.h"
#include "script/picture_path.h"
#include "script/script_state.h"
#include "shell/display_modes.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/menu_resources.h"
#include "shell/startup.h"
#include "shell/utilities.h"

// Lets the player edit display, speed and message options on working copies held in the page. The
// constructor loads the copies from the globals, Build makes the controls and SetControls puts the
// copies into them, in that order. Click changes a copy at a time, and the options are handed on
// only when it calls Apply. The display mode list is derived from the aspect filter and the chosen
// size, so a change to either means building the list, filling the combo and showing the choice
// again.
ConfigPage1* g_ConfigPage1 = nullptr;

namespace {

// Control indexes.
constexpr int kFullScreenOn = 0, kAspectOn = 2, kTextSlider = 5, kAutoSlider = 6,
              kEffectSlider = 7, kOpacitySlider = 8, kBacklog0 = 9, kBacklog1 = 10, kLock0 = 11,
              kMidoku0 = 13, kKidoku0 = 15, kSkipStop0 = 17, kAutoStop0 = 19,
              kCursorClear0 = 21, kExhs0 = 23, kWheel0 = 25, kSave = 36, kTab1 = 39;
constexpr int kWheelChoices = 6;

int32_t Toggle2(uint32_t v) { return v != 0 ? 1 : 0; }

}  // namespace

// Filters the display modes into rows for the combo. chosenIndex counts in g_DisplayModes and
// chosenRow in the filtered list: if mode 0 is hidden and modes 1 and 2 are kept, choosing mode 2
// gives index 2 and row 1.
ModeList ListDisplayModes(bool keepAspect, int32_t chosenW, int32_t chosenH) {
  ModeList list;
  AspectRatio desktop;
  ReduceAspectRatio(g_DesktopWidth, g_DesktopHeight, &desktop);
  const int n = std::clamp<int32_t>(g_DisplayModeCount, 0, kDisplayModeRoom);
  // Stops once the rows are full, so a chosen size that comes later in the table is not found.
  for (int i = 0; i < n && list.count < kModeListRoom; ++i) {
    const DisplayModeRecord& m = g_DisplayModes[i];
    AspectRatio r;
    ReduceAspectRatio(m.width, m.height, &r);
    if (keepAspect && (r.w != desktop.w || r.h != desktop.h)) continue;
    // Several modes may share one size; the last one listed wins.
    if (m.width == chosenW && m.height == chosenH) {
      list.chosenIndex = i;
      list.chosenRow = list.count;
    }
    list.rows[list.count++] = ModeRow{m.width, m.height, r.w, r.h};
  }
  return list;
}

// Writes the row as text and maps each character to a glyph code. 800x600 at 4:3 becomes " 800x
// 600[ 4: 3]", which starts gap, 8, 0, 0, 13, gap, 6. The codes have no terminator, so the caller
// needs the returned count, at most kModeGlyphs.
int ModeTextToGlyphs(const ModeRow& row, uint8_t out[kModeGlyphs]) {
  char text[64];
  std::snprintf(text, sizeof text, "%4dx%4d[%2d:%2d]", row.w, row.h, row.a, row.b);
  int n = 0;
  for (; n < kModeGlyphs && text[n] != '\0'; ++n) {
    const char c = text[n];
    // The padding blanks of the format end up as gaps, which keeps the columns aligned.
    uint8_t code = kGlyphGap;
    if (c >= '0' && c <= '9') code = static_cast<uint8_t>(c - '0');
    if (c == ':') code = 10;
    if (c == '[') code = 11;
    if (c == ']') code = 12;
    if (c == 'x') code = 13;
    out[n] = code;
  }
  return n;
}

ConfigPage1::ConfigPage1() {
  m_textLayer = std::make_unique<TextLayer>(g_ScreenWidth, g_ScreenHeight);
  m_textLayer->SetPos(0, 0);
  m_textLayer->Clear();
  m_textLayer->SetVisible(1);
  // The mode must be put aside before it is replaced: the usable save buttons are judged by the
  // mode the page was opened from, and the destructor goes back to it.
  g_GameModeSaved = g_GameMode;
  g_GameMode = GameMode::kSettings1;

  const SaveButtons usable = UsableSaveButtons(g_GameModeSaved);
  std::copy(g_Config1Tables.rects, g_Config1Tables.rects + kConfig1Controls, m_rects);
  // Kept in members because Build needs them again when Recreate runs.
  m_savable = usable.save;
  m_loadable = usable.load;
  m_quickLoadable = usable.quickLoad;
  // An emptied rectangle takes the button away; Build then gives it no picture either.
  if (!m_savable) m_rects[kSave] = {};
  if (!m_loadable) m_rects[kSave + 1] = {};
  if (!m_quickLoadable) m_rects[kSave + 2] = {};
  // The backlog screen cannot be chosen while a rewind replays.
  if (g_RewindIndex != -2) m_rects[kBacklog1] = {};

  m_fullScreen = g_FullScreen != 0 ? 1 : 0;
  m_keepAspect = g_FullScreenKeepAspect != 0 ? 1 : 0;
  // The index is checked against the table first; one out of range reads no mode.
  if (g_DisplayModeIndex >= 0 && g_DisplayModeIndex < std::min<int32_t>(g_DisplayModeCount, kDisplayModeRoom)) {
    m_chosenW = g_DisplayModes[g_DisplayModeIndex].width;
    m_chosenH = g_DisplayModes[g_DisplayModeIndex].height;
  }
  BuildModeList();
  // A chosen size the filter hides turns the filter round, when the other list shows it.
  if (m_modes.chosenIndex < 0) {
    const ModeList other = ListDisplayModes(m_keepAspect == 0, m_chosenW, m_chosenH);
    if (other.chosenIndex >= 0) {
      m_keepAspect ^= 1;
      m_modes = other;
    }
  }
  // The sliders run opposite to the stored options: a g_TextSpeed of 20 puts the text slider at
  // 40, and a g_WindowOpacity of 255 puts the opacity slider at 0.
  m_text = 60 - g_TextSpeed;
  m_auto = 60 - g_AutoSpeed;
  m_effect = 200 - g_EffectSpeed;
  m_opacity = 255 - g_WindowOpacity;
  m_backlogType = static_cast<uint32_t>(g_OptBacklogType);
  m_wakuBtnLock = static_cast<uint32_t>(g_OptWakuBtnLock);
  m_midoku = static_cast<uint8_t>(g_OptMidoku);
  m_kidoku = static_cast<uint8_t>(g_OptKidoku);
  m_skipStop = static_cast<uint8_t>(g_OptSkipStop);
  m_autoStop = static_cast<uint8_t>(g_OptAutoStop);
  m_cursorClear = static_cast<uint32_t>(g_OptCursorClear);
  m_exhsInvMsg = static_cast<uint32_t>(g_OptExHsInvMsg);
  m_wheelBtn = static_cast<uint32_t>(g_OptWheelBtn);
  m_skipKey = static_cast<uint8_t>(g_OptSkipKey);
  Build();
  SetControls();
  if (g_Gfx != nullptr) g_Gfx->RenderFrame();
}

ConfigPage1::~ConfigPage1() {
  if (m_textLayer != nullptr) m_textLayer->Clear();
  m_textLayer.reset();
  g_GameMode = g_GameModeSaved;
}

// Background, greyed save and load buttons, controls.
void ConfigPage1::Build() {
  if (g_Gfx == nullptr) return;
  char path[kCgPathSize];
  CgPathOrEmpty(path, "MENUS_1");
  LoadBackground(path, 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
  Show(1);
  GreySaveButtons(*this, m_savable, m_loadable, m_quickLoadable);
  ControlImageRect pictures[kConfig1Controls];
  for (int i = 0; i < kConfig1Controls; ++i) {
    const bool sized = m_rects[i].w != 0 && m_rects[i].h != 0;
    pictures[i] = sized ? g_Config1Tables.pictures[i] : ControlImageRect{};
  }
  CgPathOrEmpty(path, "MENUS_1B");
  CreateControls(path, kConfig1Controls, m_rects, pictures, g_Config1Tables.types,
                 kConfig1Groups, g_Config1Tables.groups);
}

void ConfigPage1::SetControls() {
  // In these two pairs the "on" button comes first, so a set option selects the lower index. The
  // pairs from kBacklog0 on are the other way round, with value 0 first.
  SetControlValue(m_fullScreen != 0 ? kFullScreenOn : kFullScreenOn + 1, 1);
  SetControlValue(m_keepAspect != 0 ? kAspectOn : kAspectOn + 1, 1);
  SetComboTextOffset(kConfig1Combo, 4, 0);
  FillModeCombo();
  ShowChosenMode();
  const struct {
    int i;
    int32_t max, value;
  } sliders[] = {{kTextSlider, 60, m_text},
                 {kAutoSlider, 60, m_auto},
                 {kEffectSlider, 200, m_effect},
                 {kOpacitySlider, 255, m_opacity}};
  for (const auto& s : sliders) {
    // The range is set before the value, so the value is placed on the slider's own scale.
    SetControlRange(s.i, 0, s.max);
    SetControlValue(s.i, s.value);
  }
  SetControlValue(kBacklog0 + Toggle2(m_backlogType), 1);
  SetControlValue(kLock0 + Toggle2(m_wakuBtnLock), 1);
  SetControlValue(kMidoku0 + Toggle2(m_midoku), 1);
  SetControlValue(kKidoku0 + Toggle2(m_kidoku), 1);
  SetControlValue(kSkipStop0 + Toggle2(m_skipStop), 1);
  SetControlValue(kAutoStop0 + Toggle2(m_autoStop), 1);
  SetControlValue(kCursorClear0 + Toggle2(m_cursorClear), 1);
  SetControlValue(kExhs0 + Toggle2(m_exhsInvMsg), 1);
  // A stored value past the last choice is held at it: 9 becomes 5 and selects control 30.
  SetControlValue(kWheel0 + static_cast<int>(std::min<uint32_t>(m_wheelBtn, kWheelChoices - 1)), 1);
  SetControlValue(kTab1, 1);
}

void ConfigPage1::BuildModeList() { m_modes = ListDisplayModes(m_keepAspect != 0, m_chosenW, m_chosenH); }

void ConfigPage1::FillModeCombo() {
  ClearComboItems(kConfig1Combo);
  for (int k = 0; k < m_modes.count; ++k) {
    uint8_t codes[kModeGlyphs];
    const int n = ModeTextToGlyphs(m_modes.rows[k], codes);
    SetComboItem(kConfig1Combo, k, codes, n, 1);
  }
}

void ConfigPage1::ShowChosenMode() { SetComboSelection(kConfig1Combo, m_modes.chosenRow, 2); }

void ConfigPage1::SelectDisplayMode(int row) {
  // Rows past the list (the empty row of an empty list among them) choose nothing.
  if (row < 0 || row >= m_modes.count) return;
  // The size is copied out before BuildModeList replaces the rows it comes from.
  m_chosenW = m_modes.rows[row].w;
  m_chosenH = m_modes.rows[row].h;
  BuildModeList();
  FillModeCombo();
  ShowChosenMode();
}

// Applies the click to the copies and gives 0 when the page stays. Each nonzero result comes after
// Apply, so leaving through this page's own buttons never drops a change.
int ConfigPage1::Click(int32_t px, int32_t py) {
  const int i = Panel::Click(px, py);
  if (i < 0) return 0;
  int k = 0;
  // Gives the control's group and stores its position within that group in k.
  const int group = GroupOf(g_Config1Tables, i, &k);
  int result = 0;
  switch (group) {
    case 0:
      // The first button of the pair means on, so position 0 becomes 1 and position 1 becomes 0.
      m_fullScreen = static_cast<uint32_t>(k ^ 1);
      break;
    case 1:
      m_keepAspect = static_cast<uint32_t>(k ^ 1);
      BuildModeList();
      FillModeCombo();
      ShowChosenMode();
      // If the filter has just hidden the chosen size, the first remaining row is taken. With an
      // empty list SelectDisplayMode returns and the old size stays.
      if (m_keepAspect != 0 && m_modes.chosenRow < 0) SelectDisplayMode(0);
      break;
    case 3: m_text = GetControlValue(i); break;
    case 4: m_auto = GetControlValue(i); break;
    case 5: m_effect = GetControlValue(i); break;
    case 6:
      m_opacity = GetControlValue(i);
      RefreshSample();
      break;
    case 7: m_backlogType = static_cast<uint32_t>(k); break;
    case 8: m_wakuBtnLock = static_cast<uint32_t>(k); break;
    case 9: m_midoku = static_cast<uint8_t>(k); break;
    case 10: m_kidoku = static_cast<uint8_t>(k); break;
    case 11: m_skipStop = static_cast<uint8_t>(k); break;
    case 12: m_autoStop = static_cast<uint8_t>(k); break;
    case 13: m_cursorClear = static_cast<uint32_t>(k); break;
    case 14: m_exhsInvMsg = static_cast<uint32_t>(k); break;
    case 15: m_wheelBtn = static_cast<uint32_t>(k); break;
    case 17:
      plat::PostMessage(plat::kMainWindow, plat::msg::kCommand, kCmdHelp, 0);
      break;
    case 18: Apply(); result = -3; break;
    case 19:
      // Applied before the quit message is posted, so the options are handed on before the main
      // window handles it.
      Apply();
      plat::PostMessage(plat::kMainWindow, plat::msg::kCommand, kCmdQuit, 0);
      break;
    case 20: Apply(); result = -2; break;
    case 21: Apply(); result = -4; break;
    case 22: Apply(); result = -5; break;
    case 23:
      // Only the second button of this group leaves the page; another one just redraws it.
      if (k == 1) {
        Apply();
        result = -1;
      }
      break;
    case 24: SetDefaults(); break;
    case 25: Apply(); result = 1; break;
    default: break;
  }
  // Skipped when the page is being left. Groups without a case of their own still get their redraw
  // here.
  if (result == 0) RenderFocused(*this);
  return result;
}

// Resets the copies and the controls together but does not call Apply, so nothing takes effect
// yet. The chosen display size is kept, only the aspect filter is turned off.
void ConfigPage1::SetDefaults() {
  m_fullScreen = 0;
  SetControlValue(kFullScreenOn + 1, 1);
  m_keepAspect = 0;
  BuildModeList();
  FillModeCombo();
  ShowChosenMode();
  SetControlValue(kAspectOn + 1, 1);
  // These are slider positions, not option values: by the constructor's sums, 128 for the opacity
  // stands for a g_WindowOpacity of 127.
  m_text = 30;
  m_auto = 30;
  m_effect = 100;
  m_opacity = 128;
  SetControlValue(kTextSlider, m_text);
  SetControlValue(kAutoSlider, m_auto);
  SetControlValue(kEffectSlider, m_effect);
  SetControlValue(kOpacitySlider, m_opacity);
  // In other states the constructor has taken the kBacklog1 button away, so the backlog type is
  // left as it is.
  if (g_RewindIndex == -2) {
    m_backlogType = 1;
    SetControlValue(kBacklog1, 1);
  }
  m_wakuBtnLock = 0;
  m_midoku = 0;
  m_kidoku = 0;
  m_skipStop = 1;
  m_autoStop = 0;
  m_cursorClear = 0;
  m_exhsInvMsg = 0;
  m_wheelBtn = 2;
  SetControlValue(kLock0, 1);
  SetControlValue(kMidoku0, 1);
  SetControlValue(kKidoku0, 1);
  SetControlValue(kSkipStop0 + 1, 1);
  SetControlValue(kAutoStop0, 1);
  SetControlValue(kCursorClear0, 1);
  SetControlValue(kExhs0, 1);
  SetControlValue(kWheel0 + 2, 1);
  SetControlValue(kTab1, 1);
  m_skipKey = 17;
}

void ConfigPage1::RefreshSample() {
  if (m_textLayer != nullptr) {
    // The arguments are left, top, width and height, written as differences of the edges: 64 by 48
    // here, 336 by 40 below.
    m_textLayer->ClearRect(288, 216, 352 - 288, 264 - 216);
    m_textLayer->ClearRect(416, 256, 752 - 416, 296 - 256);
  }
  // Draws only while this page is the active panel, so a refresh does not bring it up over another
  // one.
  if (g_Gfx != nullptr && g_Gfx->IsActivePanel(this) != 0) g_Gfx->RenderFrameFocused(this, -1, 0);
}

// Rebuilds the page from the copies, not from the globals, so changes not yet applied survive.
// Build has to come before SetControls, because it creates the controls that the values go into.
void ConfigPage1::Recreate() {
  BuildModeList();
  if (m_textLayer == nullptr) {
    m_textLayer = std::make_unique<TextLayer>(g_ScreenWidth, g_ScreenHeight);
    m_textLayer->SetPos(0, 0);
    m_textLayer->Clear();
    m_textLayer->SetVisible(1);
  } else {
    // An existing layer is kept and only gets its textures again; this must come before
    // RefreshSample clears parts of it.
    m_textLayer->RecreateTextures();
  }
  Build();
  SetControls();
  RefreshSample();
}
