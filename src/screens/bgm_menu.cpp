// The music room: 18 track toggles in two columns and four buttons.
//
// Our own layout of the tracks: tracks 1 to 12 (controls 0..11) down the left column, 13 to 18
// (controls 12..17) down the right one, each row 28 high from y 60; a track's looks in
// "MENUBGMB" lie at its row's own y in its column picture: 28k for the left column, 336 + 28(k -
// 12) for the right one, the hover look at x 280 and the on look at x 560. Controls 18..23 have
// no size. The buttons' hover looks lie right of their resting looks, at x 1112.
#include <cstring>

#include "graphics/gfx_engine.h"
#include "screens/extra_menu.h"
#include "save/options.h"
#include "script/picture_path.h"
#include "sound/sound_control.h"

BgmMenu* g_BgmMenu = nullptr;

namespace {

constexpr int32_t kColumnX[2] = {104, 440};
constexpr int32_t kTrackTop = 60;
constexpr int32_t kTrackW = 280, kTrackH = 28;
constexpr int32_t kTracksPerColumn = 12;
constexpr int32_t kHoverX = 280, kOnX = 560;
constexpr int32_t kButtonY[4] = {480, 504, 528, 552};
constexpr int32_t kButtonRestY[4] = {0, 24, 144, 72};
constexpr int32_t kButtonW = 272, kButtonH = 24;
constexpr int32_t kButtonX = 488, kButtonRestX = 840, kButtonHoverX = 1112;
constexpr int kUnsizedButton = 26;

}  // namespace

BgmMenu::BgmMenu() {
  for (int k = 0; k < kBgmTracksUsed; ++k) {
    const int col = k / kTracksPerColumn;
    m_rects[k] = {kColumnX[col], kTrackTop + (k % kTracksPerColumn) * kTrackH, kTrackW, kTrackH};
  }
  for (int b = 0; b < 4; ++b) {
    if (kBgmTracks + b == kUnsizedButton) continue;
    m_rects[kBgmTracks + b] = {kButtonX, kButtonY[b], kButtonW, kButtonH};
  }
  Layout();
}

void BgmMenu::Layout() {
  char background[kCgPathSize], sheet[kCgPathSize];
  CgPathOrEmpty(background, "MENUBGM");
  CgPathOrEmpty(sheet, "MENUBGMB");
  LoadBackground(background, 0, 0, 800, 600, 0, 0);
  BlitRect pieces[kBgmPieces] = {};
  for (int b = 0; b < 4; ++b) {
    pieces[b] = {kButtonX, kButtonY[b], kButtonW, kButtonH, kButtonRestX, kButtonRestY[b]};
  }
  pieces[4] = {kColumnX[0], kTrackTop, kTrackW, 336, 0, 0};
  pieces[5] = {kColumnX[1], kTrackTop, kTrackW, 308, 0, 336};
  BlitDecorations(sheet, pieces, kBgmPieces);

  ControlImageRect pictures[kBgmControls] = {};
  uint32_t types[kBgmControls];
  for (int k = 0; k < kBgmTracks; ++k) {
    types[k] = kToggle;
    if (k >= kBgmTracksUsed) continue;
    const int32_t y = (k / kTracksPerColumn) * 336 + (k % kTracksPerColumn) * kTrackH;
    pictures[k] = {{kHoverX, y, kTrackW, kTrackH}, {kOnX, y, kTrackW, kTrackH}};
  }
  for (int b = 0; b < 4; ++b) {
    types[kBgmTracks + b] = kPushButton;
    if (kBgmTracks + b == kUnsizedButton) continue;
    pictures[kBgmTracks + b].normal = {kButtonHoverX, kButtonRestY[b], kButtonW, kButtonH};
  }
  const ControlGroup groups[5] = {{kBgmTracks, 0}, {1, 24}, {1, 25}, {1, 26}, {1, 27}};
  CreateControlsOnLoadedSheet(sheet, kBgmControls, m_rects, pictures, types, 5, groups);
  if (m_selected >= 0) SetControlValue(m_selected, 1);
  Show(1);
}

int BgmMenu::Click(int32_t px, int32_t py) {
  const int hit = Panel::Click(px, py);
  if (hit < 0) return 0;  // a miss, or the track that is already on: the room stays
  if (hit >= kBgmTracks) return hit;
  m_selected = hit;
  PlayBgm(hit + 1, 255, 0);
  if (g_Gfx != nullptr) g_Gfx->RenderFrameFocused(this, -1, 0);
  return 0;
}

void BgmMenu::PageTransition(int effect) {
  RunPageTransition(*this, effect, uint32_t(g_EffectSpeed));
}
