// The save and load screens built and drawn: the button states, background, decorations and
// controls of the layout, the slots of the page with their thumbnails and texts, the selection.
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "graphics/text_layer.h"
#include "graphics/thumbnail.h"
#include "platform/codepage.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "screens/save_load.h"
#include "screens/save_load_internal.h"
#include "screens/save_load_layout.h"
#include "script/picture_path.h"
#include "script/script_state.h"
#include "shell/menu_commands.h"

using namespace save_load_layout;

// Builds the screen from the button sheet and writes the slots' texts and thumbnails into
// g_ScreenLayer. Build is the one full path, used at construction, after a device reset and on a
// page change: it settles which controls are usable, lays out pictures and controls, then draws
// the slots and sets the toggles. Select is the short path and redraws just the two slots
// concerned. Both read g_SaveMode, g_SavePageBase and g_SlotSummary, which must describe the
// wanted page beforehand.
int32_t g_SaveSelSlot = 0;
int32_t g_SaveSelSlotKept = 0;
void (*g_OpenCommentEntry)(int slot, int summary) = nullptr;

namespace {

constexpr uint32_t kSelectedColour = 0x0000FF;  // red on screen
constexpr uint32_t kPlainColour = 0xFFFFFF;
constexpr int32_t kFontIndex = 1, kWeight = 900;
constexpr int32_t kNumberSize = 22, kTextSize = 16, kCellTextSize = 10;
constexpr int kQuickPage = 5;

void Path(char out[kCgPathSize], const char* name) { CgPathOrEmpty(out, name); }

// The style belongs to the engine and stays until the next call, so it is set before each run of
// Text with another size or colour.
void Style(int32_t size, bool selected) {
  if (g_Gfx != nullptr) g_Gfx->SetTextStyle(kFontIndex, size, kWeight, selected ? kSelectedColour : kPlainColour, 0);
}

void Text(const char* text, int32_t x, int32_t y) {
  if (g_ScreenLayer != nullptr) g_ScreenLayer->DrawText(text, x, y, 0);
}

void Clear(const ControlRect& r) {
  if (g_ScreenLayer != nullptr) g_ScreenLayer->ClearRect(r.x, r.y, r.w, r.h);
}

// The thumbnail of slot p of the page shown (nullptr when it cannot be read).
const uint8_t* Thumbnail(int p) {
  // Quick saves are read by their index on the page, slots by their record number in the whole
  // file. The quick picture lands in the shared g_SlotThumbnail, so it has to be used before the
  // next read.
  if (g_SavePageBase == kQuickPageBase) {
    return ReadQuickThumbnail(p, g_SlotThumbnail) ? g_SlotThumbnail : nullptr;
  }
  return ReadSlotThumbnail(g_SavePageBase + p);
}

// srcY chooses the part of the 120 x 144 picture: the list takes 90 rows from the top, the grid
// starts at kThumbSceneHeight. Without a picture the area stays cleared.
void BlitThumbnail(const uint8_t* thumb, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcY) {
  if (thumb == nullptr || g_ScreenLayer == nullptr) return;
  g_ScreenLayer->BlitBitmapRect(thumb, kSaveThumbSize, x, y, w, h, 0, srcY, 120, 144, true);
}

// The number a slot shows: its record number + 1, or 901 + its index on the quick page.
int SlotNumber(int p) { return g_SavePageBase == kQuickPageBase ? 901 + p : g_SavePageBase + p + 1; }

// The resting look is not here, because Build paints it with the decorations; a control brings
// only its hover picture and, for a toggle, its on picture.
ControlImageRect Pictures(const Look& look, uint32_t type) {
  ControlImageRect pic{};
  pic.normal = LookAt(look, kHoverRow);
  if (type == kToggle) pic.alt = LookAt(look, kOnRow);
  return pic;
}

}  // namespace

namespace save_load {

void CopyTitle(char* out, size_t size, const char* title, size_t field) {
  if (size == 0) return;
  // The field may be full and have no terminator, so the length is bounded by the field before the
  // two limits below apply.
  size_t n = strnlen(title, field);
  if (n > size - 1) n = size - 1;
  if (n > kSaveTitleSize - 1) n = kSaveTitleSize - 1;
  // Cut on a character boundary: a lead byte whose trail is cut off goes too.
  size_t i = 0;
  while (i < n) {
    const size_t w = plat::IsLeadByte(static_cast<uint8_t>(title[i])) ? 2 : 1;
    // With a limit of 5 bytes and three two-byte characters, the third would end at 6, so 4 bytes
    // are copied.
    if (i + w > n) break;
    i += w;
  }
  std::memcpy(out, title, i);
  out[i] = '\0';
}

}  // namespace save_load

// Any non-zero layout or mode becomes 1, as the code below compares both with 0 and 1.
SaveLoadBase::SaveLoadBase(int layout, int saveMode) : m_layout(layout != 0 ? 1 : 0) {
  g_SaveMode = saveMode != 0 ? 1 : 0;
  // The load screen asked for on the quick page (by a settings screen) goes there now.
  if (g_SaveMode == 0 && g_SaveBank2 == kQuickPage && g_SavePageBase != kQuickPageBase &&
      g_QuickSaveExists != 0) {
    g_SavePageBase = kQuickPageBase;
    ReadQuickSummaries();
  }
  Build();
}

SaveLoadBase::~SaveLoadBase() {
  if (g_ScreenLayer != nullptr) g_ScreenLayer->Clear();
}

int SaveLoadBase::SlotsPerPage() const { return m_layout == 0 ? kListSlots : kGridCells; }

// The shared controls come in the same order in both layouts and differ only in where they start,
// so one set of constants serves both.
int SaveLoadBase::Common(int k) const { return (m_layout == 0 ? kListCommon : kGridCommon) + k; }

bool SaveLoadBase::Available(int control) const {
  // The bound is the grid's control count; on the list PrepareButtons leaves the entries past its
  // own count false.
  return control >= 0 && control < kGridControls && m_available[control];
}

bool SaveLoadBase::SlotUsed(int p) const {
  return p >= 0 && p < kSaveBankSlots && g_SlotSummary[p].month != 0;
}

int SaveLoadBase::FirstPageWithData() const {
  // The grid holds a whole bank on one page, so there only the first entry is looked at.
  const int pages = kSaveBankSlots / SlotsPerPage();
  for (int p = 0; p < pages; ++p) {
    if (g_PageHasData[p] != 0) return p;
  }
  return -1;
}

void SaveLoadBase::Frame() {
  if (g_Gfx != nullptr) g_Gfx->RenderFrame();
}

void SaveLoadBase::Recreate() { Build(); }

void SaveLoadBase::PrepareButtons() {
  const int count = m_layout == 0 ? kListControls : kGridControls;
  // Everything the layout has starts as usable and is switched off below; entries left from
  // another count are cleared too.
  for (int i = 0; i < kGridControls; ++i) m_available[i] = i < count;
  const int quickTab = m_layout == 0 ? kListQuickTab : kGridQuickPage;
  bool anySlot = false;
  for (int p = 0; p < kSavePagesMax; ++p) anySlot = anySlot || g_PageHasData[p] != 0;
  if (g_SaveMode == 1) {
    m_available[quickTab] = false;
    m_available[Common(kQuickSwitch)] = false;
    // The script's switch comes first, then something to load: a slot on some page or, failing
    // that, a valid quick save.
    m_available[Common(kLoadButton)] = g_ScriptSwitch70 != 0 && (anySlot || IsQuickSaveHeaderValid() != 0);
    return;
  }
  g_QuickSaveExists = static_cast<uint8_t>(IsQuickSaveHeaderValid());
  m_available[quickTab] = g_QuickSaveExists != 0;
  m_available[Common(kQuickSwitch)] = g_QuickSaveExists != 0;
  m_available[Common(kSaveButton)] = g_ScriptSwitch100 != 0;
  if (m_layout == 0) {
    // On the load screen a tab without saves is greyed, so an empty page cannot be opened by its
    // tab.
    for (int k = 0; k < kSavePagesMax; ++k) m_available[kListTab0 + k] = g_PageHasData[k] != 0;
  } else {
    m_available[kGridSlotPage] = anySlot;
  }
}

void SaveLoadBase::Build() {
  if (g_ScreenLayer != nullptr) g_ScreenLayer->Clear();
  // Has to come before the controls are laid out, since the button helper below reads m_available.
  PrepareButtons();
  const bool quickPage = g_SavePageBase == kQuickPageBase;
  char background[kCgPathSize], sheet[kCgPathSize];
  Path(background, m_layout == 0 ? "SVLD1" : quickPage ? "SVLD3" : "SVLD2");
  Path(sheet, "SVLDB");
  LoadBackground(background, 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);

  const int count = m_layout == 0 ? kListControls : kGridControls;
  std::vector<ControlRect> rects(count);
  std::vector<ControlImageRect> pictures(count);
  std::vector<uint32_t> types(count, kPushButton);
  std::vector<ControlGroup> groups;
  std::vector<BlitRect> pieces;
  auto button = [&](int i, const ControlRect& r, const Look& look, uint32_t type, const ControlRect* grey) {
    types[i] = type;
    const ControlRect g = grey != nullptr ? *grey : LookAt(look, kGreyRow);
    // An unusable control is painted grey and keeps its empty rectangle, so it cannot be hit, yet
    // its index stays taken and the numbering holds.
    if (!m_available[i]) {
      pieces.push_back({r.x, r.y, r.w, r.h, g.x, g.y});
      return;
    }
    rects[i] = r;
    pictures[i] = Pictures(look, type);
    pieces.push_back({r.x, r.y, r.w, r.h, look.x, look.y});
  };
  const int slots = SlotsPerPage();
  for (int p = 0; p < slots; ++p) {
    rects[p] = m_layout == 0 ? ListThumbRect(p) : GridCellRect(p);
    rects[slots + p] = m_layout == 0 ? ListTextRect(p) : GridLabelRect(p);
  }
  // A group is a size and its first control; each thumbnail, cell and text area stands alone.
  for (int i = 0; i < 2 * slots; ++i) groups.push_back({1, i});
  if (m_layout == 0) {
    for (int k = 0; k < 6; ++k) button(kListTab0 + k, kTabRect(k), kTabLook(k), kToggle, nullptr);
    // The six tabs form one group, five slot pages and the quick page.
    groups.push_back({6, kListTab0});
  } else {
    for (int k = 0; k < 2; ++k) button(kGridSlotPage + k, kGridPageRect[k], kGridPageLook[k], kToggle, nullptr);
    groups.push_back({2, kGridSlotPage});
  }
  const ControlRect* greys[kCommonCount] = {};
  // These three have grey pictures of their own; a null entry means the grey row of the button's
  // look.
  greys[kSaveButton] = &kGreySave;
  greys[kLoadButton] = &kGreyLoad;
  greys[kQuickSwitch] = &kGreyQuick;
  for (int k = 0; k < kCommonCount; ++k) {
    const CommonControl& c = kCommonControls[k];
    button(Common(k), c.rect, c.look, c.type, greys[k]);
  }
  for (int k = 0; k < kCommonCount; ++k) {
    // This needs Load to follow Save and the grid button to follow the list button in the
    // numbering, because a group of two takes its first control and the next one.
    if (k == kLoadButton || k == kGridLayout) continue;  // in the group of the one before
    const int size = k == kSaveButton || k == kListLayout ? 2 : 1;
    groups.push_back({size, Common(k)});
  }
  const ControlRect& caption = g_SaveMode == 1 ? kCaptionSave : kCaptionLoad;
  pieces.push_back({kCaptionX, kCaptionY, caption.w, caption.h, caption.x, caption.y});
  // The decorations leave the button sheet decoded in the work image: the buttons cut from it.
  BlitDecorations(sheet, pieces.data(), static_cast<int>(pieces.size()));
  CreateControlsOnLoadedSheet(sheet, count, rects.data(), pictures.data(), types.data(),
                              static_cast<int>(groups.size()), groups.data());

  DrawAllSlots();
  // Comes after the controls are made, as it sets values on them.
  SetToggles();
  Show(1);
  EnableMenuBar(0);
}

// Also called after a click that was refused, to undo what the click did to the toggles.
void SaveLoadBase::SetToggles() {
  SetControlValue(Common(g_SaveMode == 1 ? kSaveButton : kLoadButton), 1);
  const bool quickPage = g_SavePageBase == kQuickPageBase;
  if (m_layout == 0) {
    const int page = quickPage ? kQuickPage : (g_SavePageBase % kSaveBankSlots) / kListSlots;
    SetControlValue(kListTab0 + page, 1);
  } else {
    SetControlValue(quickPage ? kGridQuickPage : kGridSlotPage, 1);
  }
  // Written both ways because this control is alone in its group; in the others only the member in
  // force is set.
  SetControlValue(Common(kQuickSwitch), quickPage ? 1 : 0);
  SetControlValue(Common(m_layout == 0 ? kListLayout : kGridLayout), 1);
}

void SaveLoadBase::DrawAllSlots() {
  const int per = SlotsPerPage();
  // A selection from the larger layout may not fit: slot 37 of the grid becomes 0 on the list.
  if (g_SaveSelSlot < 0 || g_SaveSelSlot >= per) g_SaveSelSlot = 0;
  // The load screen must stand on a used slot where there is one; the save screen may keep an
  // empty one.
  if (g_SaveMode == 0) {
    // The kept slot is tried first, so a page change holds the same position when it is used
    // there.
    int sel = g_SaveSelSlotKept >= 0 && g_SaveSelSlotKept < per ? g_SaveSelSlotKept : 0;
    if (!SlotUsed(sel)) {
      sel = 0;
      if (g_SavePageBase == kQuickPageBase) {
        for (int p = 0; p < kQuickSaveRecords; ++p) {
          if (SlotUsed(p)) {
            sel = p;
            break;
          }
        }
      } else {
        const int page = (g_SavePageBase % kSaveBankSlots) / per;
        // The entry is the first used slot + 1: 4 gives slot 3, and 0 gives -1, which falls back
        // to slot 0 below.
        const int first = page >= 0 && page < kSavePagesMax ? g_PageHasData[page] - 1 : -1;
        sel = first >= 0 && first < per ? first : 0;
      }
    }
    // The scan looks at the year, a used slot has a month: a damaged record can tell them apart.
    for (int p = 0; p < per && !SlotUsed(sel); ++p) {
      if (SlotUsed(p)) sel = p;
    }
    g_SaveSelSlot = sel;
  }
  if (g_ScreenLayer != nullptr) g_ScreenLayer->ClearRect(0, 0, ScreenLayer::kWidth, ScreenLayer::kHeight);
  for (int p = 0; p < per; ++p) DrawSlot(p);
  if (g_ScreenLayer != nullptr) g_ScreenLayer->SetVisible(1);
}

// Draws into the text layer only; the caller asks for the frame, so several slots can share one.
void SaveLoadBase::DrawSlot(int p) {
  if (p < 0 || p >= SlotsPerPage()) return;
  if (m_layout == 0) {
    DrawListSlot(p, p);
  } else {
    DrawCell(p);
  }
  if (g_ScreenLayer != nullptr) g_ScreenLayer->SetVisible(1);
}

// at is the place drawn to and p the slot whose data is shown. The list passes the same number
// twice; the grid passes -1 for the details area under its cells.
void SaveLoadBase::DrawListSlot(int at, int p) {
  const ControlRect a = ListAreaRect(at);
  Clear(a);
  const bool selected = p == g_SaveSelSlot;
  char text[256];
  const SaveSlotSummary& s = g_SlotSummary[p];
  // The picture first, so that the slot number stays readable over it.
  if (SlotUsed(p)) BlitThumbnail(Thumbnail(p), a.x, a.y, 120, 90, 0);
  Style(kNumberSize, selected);
  std::snprintf(text, sizeof text, "%d", SlotNumber(p));
  Text(text, a.x + 2, a.y + 2);
  if (SlotUsed(p)) {
    char title[kSaveTitleSize];
    save_load::CopyTitle(title, sizeof title, s.title, sizeof s.title);
    std::snprintf(text, sizeof text, "%-12s %2d/%2d %02d:%02d", title, static_cast<int>(s.month),
                  static_cast<int>(s.day), static_cast<int>(s.hour), static_cast<int>(s.minute));
  } else {
    // Width 13 equals the 12 of the title plus the space after it in the line above, so the dashes
    // start where the date would.
    std::snprintf(text, sizeof text, "%-13s--/-- --:--", "");
  }
  Style(kTextSize, selected);
  Text(text, a.x + 125, a.y + 12);
  const char* label = nullptr;
  // A stored label wins; the text in g_PathBuf stands in only on the selected slot, which is the
  // one a comment is being entered for.
  if (s.label[0] != '\0') {
    label = s.label;
  } else if (selected && g_PathBuf[0] != '\0') {
    label = g_PathBuf;
  }
  if (label != nullptr) {
    char line[kSaveLabelSize + 1];
    // Each source is bounded by its own limit: the label's field size, or for the buffer what the
    // line can hold.
    save_load::CopyTitle(line, sizeof line, label, label == s.label ? sizeof s.label : sizeof line - 1);
    Text(line, a.x + 133, a.y + 32);
  }
}

void SaveLoadBase::DrawCell(int p) {
  const ControlRect cell = GridCellRect(p);
  const ControlRect under = GridLabelRect(p);
  Clear(cell);
  // The cell and its label are cleared separately, since a slot that has become empty must lose
  // both picture and text.
  Clear(under);
  const bool selected = p == g_SaveSelSlot;
  const bool quickPage = g_SavePageBase == kQuickPageBase;
  Style(kCellTextSize, selected);
  if (SlotUsed(p)) {
    const SaveSlotSummary& s = g_SlotSummary[p];
    BlitThumbnail(Thumbnail(p), cell.x, cell.y, kCellW, kCellH, kThumbSceneHeight);
    char text[64];
    // Slot 7 saved on 9 March 2024 reads "007 24/03/09".
    std::snprintf(text, sizeof text, "%03d %02d/%02d/%02d", SlotNumber(p), static_cast<int>(s.year % 2000),
                  static_cast<int>(s.month), static_cast<int>(s.day));
    Text(text, under.x, under.y);
  } else if (!quickPage || p < kQuickSaveRecords) {
    if (g_Gfx != nullptr) {
      char sheet[kCgPathSize];
      Path(sheet, "SVLDB");
      const ControlRect& look = selected ? kEmptyCellSelected : kEmptyCell;
      g_Gfx->BlitImagePartToScreen(sheet, under.x, under.y, look.w, look.h, look.x, look.y, true);
    }
  }
  // The details area belongs to the selected slot alone; it is cleared as it is redrawn, so a slot
  // losing the selection need not clean it.
  if (selected) DrawListSlot(-1, p);
}

void SaveLoadBase::Select(int p) {
  if (p < 0 || p >= SlotsPerPage() || p == g_SaveSelSlot) return;
  // On the load screen an empty slot is refused and the old selection stands, so callers cannot
  // take the change for granted.
  if (g_SaveMode == 0 && !SlotUsed(p)) return;
  const int old = g_SaveSelSlot;
  // Set before the drawing, because DrawSlot compares with it to choose the colour: the old slot
  // comes out plain, the new one selected.
  g_SaveSelSlot = p;
  g_SaveSelSlotKept = p;
  DrawSlot(old);
  DrawSlot(p);
  Frame();
}
