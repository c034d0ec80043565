// The button bar's layout: rectangles, pictures, greying and the shown state.
#include "text/waku_bar.h"

#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/picture_path.h"
#include "script/script_state.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_strings.h"
#include "text/msg_layer.h"
#include "text/waku_bar_sheet.h"

namespace {

// The pictures' paths, made when the bar is built.
struct SheetPaths {
  char sheet[kCgPathSize];
  char base[kCgPathSize];
  SheetPaths() {
    CgPathOrEmpty(sheet, "WAKUB");
    CgPathOrEmpty(base, "WAKUB_BASE");
  }
};
constexpr int32_t kVoiceOffsetX = 8, kVoiceOffsetY = 36;
using namespace waku_sheet;

// Button k: its layout (1 based), the width of its pictures and their x in the sheet; the flag
// word that greys it (-1 never).
struct ButtonSpec {
  int layout;
  int32_t width;
  int32_t sheet_x;
  int grey_flag;
};
constexpr ButtonSpec kButtons[kWakuBarButtons - 1] = {
    {1, kLockWidth, kLockX, -1},                        // lock
    {2, kRewindWidth, kRewindX, -1},                    // rewind or backlog (greyed while rewinding)
    {7, kButtonWidth, kSaveX, MenuFlag::kSave},         // save
    {8, kButtonWidth, kLoadX, MenuFlag::kLoad},         // load
    {5, kButtonWidth, kSettingsX, -1},                  // settings
    {4, kButtonWidth, kSkipX, MenuFlag::kSkip},         // skip
    {3, kButtonWidth, kAutoX, MenuFlag::kAuto},         // auto
    {9, kButtonWidth, kQuickSaveX, MenuFlag::kSave},    // quick save
    {10, kButtonWidth, kQuickLoadX, MenuFlag::kQuickLoad},  // quick load
};

// The first two buttons pick their look from the options at each call, so their sheet_x in the
// table is not read; the lock is cut from x 48 while the option is set and from x 0 otherwise.
int32_t SheetX(int k) {
  if (k == 0) return g_OptWakuBtnLock != 0 ? kLockedX : kLockX;
  if (k == 1) return g_OptBacklogType != 0 ? kBacklogX : kRewindX;
  return kButtons[k].sheet_x;
}

// The voice button is index 9 and kButtons has nine entries, 0 to 8, so it must return before the
// table is indexed. The zero alternate rectangle given to the others means they have no second
// picture.
ControlImageRect HoverPicture(int k) {
  if (k == kWakuVoiceButton) {
    return {{kVoiceNormalX, 0, kVoiceButtonSide, kVoiceButtonSide}, {kVoiceAltX, 0, kVoiceButtonSide, kVoiceButtonSide}};
  }
  return {{SheetX(k), kWakuHoverRow, kButtons[k].width, kWakuBaseHeight}, {0, 0, 0, 0}};
}

// Any index other than -2 counts as rewinding, -1 and 0 included.
bool Rewinding() { return g_RewindIndex != -2; }

}  // namespace

// The rectangles are taken first because Build hands them to CreateControls. Build ends in
// Relayout, which may show the bar when it is locked or hovered; hiding it afterwards makes a new
// bar start hidden in either case.
WakuBar::WakuBar() {
  m_shownFlag = 0;
  TakeRects();
  Build();
  m_shownFlag = 0;
  Panel::Show(0);
  EnableControl(kWakuVoiceButton, MsgVoicePlayable() ? 1 : 0);
}

WakuBar::~WakuBar() = default;

// The strip has no layout of its own: it takes its y from the first button layout.
int32_t WakuBar::HomeY() const { return g_WakuBarOffsetY + g_WakuButton[0][1]; }

void WakuBar::TakeRects() {
  for (int k = 0; k < kWakuBarButtons - 1; ++k) {
    // Layouts count from 1 and rows from 0: save, at k = 2, has layout 7 and so reads
    // g_WakuButton[6].
    const int32_t* g = g_WakuButton[kButtons[k].layout - 1];
    m_rects[k] = {g[0], g[1] + g_WakuBarOffsetY, g[2], g[3]};
  }
  // The voice button follows the message window, not the button layouts: a window at (100, 400)
  // puts it at (108, 436).
  m_rects[kWakuVoiceButton] = {g_MsgWindowX + kVoiceOffsetX, g_MsgWindowY + kVoiceOffsetY, kVoiceButtonSide,
                               kVoiceButtonSide};
}

// Creates the controls with the rectangles held at that moment, then lets Relayout read them
// afresh and add the greying and the resting looks. CreateControls has to come first, since
// Relayout works on existing controls.
void WakuBar::Build() {
  const SheetPaths paths;
  LoadBackground(paths.base, 0, HomeY(), kWakuBaseWidth, kWakuBaseHeight, 0, 0);
  ControlImageRect pictures[kWakuBarButtons];
  uint32_t types[kWakuBarButtons];
  ControlGroup groups[kWakuBarButtons];
  for (int k = 0; k < kWakuBarButtons; ++k) {
    pictures[k] = HoverPicture(k);
    types[k] = kPushButton;
    groups[k] = {1, k};
  }
  CreateControls(paths.sheet, kWakuBarButtons, m_rects, pictures, types, kWakuBarButtons, groups);
  Relayout();
}

void WakuBar::Recreate() { Build(); }

// Can be called again whenever options, layouts or disable flags change, because it derives the
// bar's whole look from them and keeps nothing from the previous call except the controls
// themselves.
void WakuBar::Relayout() {
  int32_t flags[kMenuFlagCount];
  GetMenuDisableFlags(flags);
  TakeRects();
  const SheetPaths paths;
  // Only the first two buttons have a picture that depends on an option, so only their hover
  // pictures are loaded again.
  ReloadControlImages(paths.sheet, 0, HoverPicture(0));
  ReloadControlImages(paths.sheet, 1, HoverPicture(1));
  EnableControl(0, 1);
  EnableControl(1, Rewinding() ? 0 : 1);
  for (int k = 0; k < kWakuBarButtons - 1; ++k) {
    const ButtonSpec& b = kButtons[k];
    bool grey = b.grey_flag >= 0 && flags[b.grey_flag] != 0;
    // The table gives this button no flag, so its greying comes from the rewind state and must
    // match the EnableControl call above the loop.
    if (k == 1) grey = Rewinding();
    if (k >= 2) EnableControl(k, grey ? 0 : 1);
    MoveControl(k, m_rects[k].x, m_rects[k].y, m_rects[k].w, m_rects[k].h);
    // The resting look keeps the size it has in the sheet, while the control above takes the
    // layout's width and height, so a layout can change the hit area without stretching the
    // picture.
    SetOverlay(k, paths.sheet, m_rects[k].x, m_rects[k].y, b.width, kWakuBaseHeight, SheetX(k), grey ? kWakuGreyRow : 0);
  }
  const ControlRect& v = m_rects[kWakuVoiceButton];
  MoveControl(kWakuVoiceButton, v.x, v.y, v.w, v.h);
  Show(g_OptWakuBtnLock != 0 || g_HoverBarState != 0 ? 1 : 0);
  EnableControl(kWakuVoiceButton, MsgVoicePlayable() ? 1 : 0);
}

// Only the strip and the overlays move; the controls and m_rects keep their places. x applies to
// the strip alone, as an overlay keeps its own x and takes the strip's y.
void WakuBar::Move(int32_t x, int32_t dy) {
  const int32_t y = HomeY() + dy;
  m_background.SetPos(x, y);
  for (auto& pic : m_overlays) {
    if (pic != nullptr) pic->SetPos(pic->x, y);
  }
}

// Keeps m_shownFlag in step with the panel; a direct Panel::Show must set the flag itself, as the
// constructor does.
void WakuBar::Show(int on) {
  m_shownFlag = on;
  Panel::Show(on);
}
