// The control table: building it from the definition tables, values and the forwarders.
#include <algorithm>

#include "graphics/gfx_engine.h"
#include "ui/label_tables.h"
#include "ui/panel.h"
#include "ui/panel_button.h"
#include "ui/static_pict.h"
#include "ui/text_button.h"

namespace {

bool HasArea(const ControlRect& r) { return r.w != 0 && r.h != 0; }

// The engine holds one current text style, so this has to run just before the text that uses it is
// made. A null record leaves the style set last in force.
void UseStyle(const TextRecord* record) {
  if (record != nullptr && g_Gfx != nullptr) {
    g_Gfx->SetTextStyle(record->fontIndex, record->fontSize, record->weight, record->colour,
                        record->shadowColour);
  }
}

// While a table is built, the push buttons and toggles that follow each other cut their pictures
// from the sheet loaded once (nothing else uses the work image between them); any other control
// ends the run, and outside a build every cut loads.
bool g_buttonRun = false;     // buttons are being made one after another
bool g_loadedInRun = false;   // one of them has loaded the sheet

// Inside a run the first cut loads the sheet and the later ones reuse it: three neighbouring
// buttons with two pictures each make one load and five repeat cuts. Outside a run g_loadedInRun
// becomes false again, so the following cut loads too.
int Cut(const char* sheet, const ControlRect& r) {
  if (g_buttonRun && g_loadedInRun) return g_Gfx->CutImagePartAgain(sheet, r.x, r.y, r.w, r.h);
  g_loadedInRun = g_buttonRun;
  return g_Gfx->CutImagePart(sheet, r.x, r.y, r.w, r.h);
}

void EndButtonRun() { g_buttonRun = g_loadedInRun = false; }

// The pictures are all made from this one engine buffer, so a cut has to be turned into its
// picture before the next cut is taken.
const uint8_t* Part() { return g_Gfx->m_cutBmp; }
constexpr size_t kPartSize = sizeof(GfxEngine::m_cutBmp);

// The pictures sit at the slot's position but take their size from the picture rectangles; the
// slot's own w and h are left to hit testing. The caller stores the returned button in the slot,
// which then owns it.
PanelButton* MakeButton(const char* sheet, const ControlSlot& slot, const ControlImageRect& pic) {
  auto* button = new PanelButton();
  if (HasArea(pic.normal)) {
    const int cut = Cut(sheet, pic.normal);
    button->SetImage(0, Part(), kPartSize, sheet, slot.x, slot.y, pic.normal.w, pic.normal.h, cut);
  } else {
    button->m_hasNormal = 0;
  }
  if (pic.alt.w != 0) {
    const int cut = Cut(sheet, pic.alt);
    button->SetImage(1, Part(), kPartSize, sheet, slot.x, slot.y, pic.alt.w, pic.alt.h, cut);
  }
  return button;
}

// rank is the button's place among the table's text buttons and picks its label, so reordering
// them in the definition tables reorders the labels. Unlike a push button, its pictures take the
// slot's size.
TextButton* MakeTextButton(const char* sheet, const ControlSlot& slot, const ControlImageRect& pic,
                           int rank, const TextRecord* normal, const TextRecord* hover,
                           bool withFont) {
  auto* button = new TextButton();
  button->m_index = rank;
  // An eleventh text button finds no label.
  const char* label = rank < kChoiceTextCount ? g_ChoiceTexts[rank] : "";
  char text[kLabelSize];
  CopyLabel(text, label, kChoiceTextSize);
  const int32_t ha = withFont && normal != nullptr ? normal->alignH : 0;
  const int32_t va = withFont && normal != nullptr ? normal->alignV : 0;
  if (HasArea(pic.normal)) {
    if (withFont) UseStyle(normal);
    const int cut = Cut(sheet, pic.normal);
    button->SetImage(0, Part(), kPartSize, text, slot.x, slot.y, slot.w, slot.h, cut, ha, va);
  } else {
    button->m_hasNormal = 0;
  }
  if (pic.alt.w != 0) {
    // Without a hover record both pictures use the normal style. The style is set again here
    // because it has to be right when SetImage draws the label.
    if (withFont) UseStyle(hover != nullptr ? hover : normal);
    const int cut = Cut(sheet, pic.alt);
    button->SetImage(1, Part(), kPartSize, text, slot.x, slot.y, slot.w, slot.h, cut, ha, va);
  }
  return button;
}

// The row a static row takes, or "" past the last one.
const char* RowText(int row) { return row < kRowTextCount ? g_RowTexts[row] : ""; }

}  // namespace

void Panel::CreateControls(const char* sheet, int count, const ControlRect* rects,
                           const ControlImageRect* pictures, const uint32_t* types,
                           int groupCount, const ControlGroup* groups) {
  BuildControls(sheet, count, rects, pictures, types, groupCount, groups, nullptr, nullptr, false,
                false);
}

void Panel::CreateControlsOnLoadedSheet(const char* sheet, int count, const ControlRect* rects,
                                        const ControlImageRect* pictures, const uint32_t* types,
                                        int groupCount, const ControlGroup* groups) {
  BuildControls(sheet, count, rects, pictures, types, groupCount, groups, nullptr, nullptr, false,
                true);
}

void Panel::CreateControlsWithFont(const char* sheet, int count, const ControlRect* rects,
                                   const ControlImageRect* pictures, const uint32_t* types,
                                   int groupCount, const ControlGroup* groups,
                                   const TextRecord* normalText, const TextRecord* hoverText) {
  BuildControls(sheet, count, rects, pictures, types, groupCount, groups, normalText, hoverText,
                true, false);
}

void Panel::BuildControls(const char* sheet, int count, const ControlRect* rects,
                          const ControlImageRect* pictures, const uint32_t* types, int groupCount,
                          const ControlGroup* groups, const TextRecord* normal,
                          const TextRecord* hover, bool withFont, bool sheetLoaded) {
  // Leaving here keeps any earlier table and its controls as they were; the old table is freed
  // only once the arguments have passed.
  if (g_Gfx == nullptr || rects == nullptr || pictures == nullptr || types == nullptr) return;
  FreeTable();  // a table made before goes with its controls
  m_hovered = m_dragged = -1;
  // Clears what an earlier build may have left before sheetLoaded is applied. That flag helps only
  // when the table starts with a button or toggle, since any other first control ends the run
  // below.
  EndButtonRun();
  // The sheet is in the work image already: the first run of buttons cuts from it (a cut of
  // another picture, or of one that did not load, loads as ever).
  g_loadedInRun = sheetLoaded;
  // A negative count gives an empty table: HasTable is then true, Count is 0 and hit tests return
  // -1.
  count = std::max(count, 0);
  m_table = std::make_unique<ControlSlot[]>(static_cast<size_t>(count));
  m_count = count;
  int next = 0, head = 0;  // the group walk
  int rank[kControlTypeCount] = {};
  int row = 0;             // the static rows' counter
  for (int i = 0; i < count; ++i) {
    ControlSlot& slot = m_table[i];
    // The control pointer starts null, so a slot whose type or size makes nothing below stays
    // valid and the other methods can test for it.
    slot = ControlSlot{rects[i].x, rects[i].y, rects[i].w, rects[i].h, types[i], 0, 0, 0, nullptr};
    const ControlImageRect& pic = pictures[i];
    const uint32_t type = slot.type;
    // Other controls may overwrite the engine's work image, so the run has to end before they are
    // made; the next button then loads the sheet again.
    if (type != kPushButton && type != kToggle) EndButtonRun();
    switch (type) {
      case kPushButton:
      case kToggle:
        // Set before the button is made, so that its first cut is recorded as the run's load.
        g_buttonRun = true;
        slot.control = MakeButton(sheet, slot, pic);
        break;
      case kTextButton:
        slot.control = MakeTextButton(sheet, slot, pic, rank[type], normal, hover, withFont);
        break;
      case kTextRow:
        // A row of empty size makes no control and uses up no text: if the first of two text rows
        // has w = 0, the second one takes row text 0.
        if (withFont && slot.w > 0 && slot.h > 0) {
          auto* rowPict = new StaticPict();
          const int32_t ha = normal != nullptr ? normal->alignH : 0;
          const int32_t va = normal != nullptr ? normal->alignV : 0;
          char text[kLabelSize];
          CopyLabel(text, RowText(row), kRowTextSize);
          UseStyle(normal);
          rowPict->CreateText(0, text, slot.x, slot.y, slot.w, slot.h, ha, va);
          if (hover != nullptr) {
            UseStyle(hover);
            rowPict->CreateText(1, text, slot.x, slot.y, slot.w, slot.h, ha, va);
          }
          slot.control = rowPict;
          ++row;
        }
        break;
      case kNumberRow:
      case kPictureRow:
        if (!withFont && slot.w > 0 && slot.h > 0) {
          auto* rowPict = new StaticPict();
          const int cut = g_Gfx->CutImagePart(sheet, 0, 0, -1, -1);
          if (type == kNumberRow) {
            // The clamp keeps the digit count within one row's text. Past the last row the text is
            // "", so the count has to be 0 or the read would run beyond it.
            const int digits =
                row < kRowTextCount ? std::clamp<int32_t>(g_ComboGlyphCount, 0, kRowTextSize) : 0;
            rowPict->CreateNumber(i, Part(), kPartSize, reinterpret_cast<const uint8_t*>(RowText(row)),
                                  slot.x, slot.y, slot.w, slot.h, cut, digits);
          } else {
            rowPict->CreateImage(i, Part(), kPartSize, slot.x, slot.y, slot.w, slot.h, cut);
          }
          slot.control = rowPict;
          ++row;
        }
        break;
      default:
        // The type comes straight from the definition table, so it is checked before it indexes
        // g_ControlEntries. A type without a create function keeps a null control, yet its
        // rectangle still takes part in hit testing.
        if (type < kControlTypeCount && g_ControlEntries[type].create != nullptr) {
          slot.control = g_ControlEntries[type].create(*this, i, rank[type], sheet, pic);
        }
        break;
    }
    // Counts the slot even when no control was made, so a rank is the position among slots of that
    // type. EditAt counts the same way.
    if (type < kControlTypeCount) ++rank[type];
    // The group walk reads no further than the entries it was given.
    if (groups != nullptr && next < groupCount && groups[next].first == i) {
      // Entries must be in ascending order of first, because the walk waits for the current one:
      // after 5, an entry for 2 would not match and would block those behind it. With first 2 and
      // count 3, slot 2 gets size 3 and slots 3 and 4 get head 2. Later slots also get head 2
      // until another group starts, so the size, not the head, marks where a group ends.
      slot.groupSize = groups[next].count;
      head = i;
      ++next;
    } else {
      slot.groupHead = head;
    }
  }
  // Cuts made after the build, such as those of ReloadControlImages, must load their own sheet.
  EndButtonRun();
}

void Panel::ReloadControlImages(const char* sheet, int i, const ControlImageRect& picture) {
  ControlSlot* slot = Slot(i);
  if (g_Gfx == nullptr || slot == nullptr || slot->control == nullptr) return;
  if (slot->type == kPushButton || slot->type == kToggle) {
    auto* button = static_cast<PanelButton*>(slot->control);
    if (HasArea(picture.normal)) {
      button->ReloadImage(0, Part(), kPartSize, Cut(sheet, picture.normal));
    } else {
      button->m_hasNormal = 0;
    }
    // The new image goes into the existing picture and m_pictureCount stays, so a button built
    // with one picture does not gain an on look this way.
    if (HasArea(picture.alt)) button->ReloadImage(1, Part(), kPartSize, Cut(sheet, picture.alt));
  } else if (slot->type < kControlTypeCount && g_ControlEntries[slot->type].reload != nullptr) {
    g_ControlEntries[slot->type].reload(slot->control, sheet, picture);
  }
}

void Panel::MoveControl(int i, int32_t x, int32_t y, int32_t w, int32_t h) {
  ControlSlot* slot = Slot(i);
  if (slot == nullptr) return;
  slot->x = x;
  slot->y = y;
  slot->w = w;
  slot->h = h;
  // Push buttons and toggles keep their own picture positions, which have to follow the slot. For
  // other types only the slot's rectangle changes here.
  if ((slot->type == kPushButton || slot->type == kToggle) && slot->control != nullptr) {
    static_cast<PanelButton*>(slot->control)->Move(x, y);
  }
}

void Panel::SetControlRange(int i, int32_t min, int32_t max) {
  ControlSlot* slot = Slot(i);
  if (slot == nullptr || slot->control == nullptr) return;
  if (slot->type != kSlider && slot->type != kScrollBar) return;
  if (g_ControlEntries[slot->type].set_range != nullptr) {
    g_ControlEntries[slot->type].set_range(slot->control, min, max);
  }
}

int32_t Panel::GetControlValue(int i) const {
  const ControlSlot* slot = Slot(i);
  return slot != nullptr ? slot->value : -1;
}

void Panel::SetControlValue(int i, int32_t v) {
  ControlSlot* slot = Slot(i);
  if (slot == nullptr) return;
  // Stored as given first; push buttons and toggles then reduce it to 0 or 1. Setting a push
  // button to 5 reads back as 1.
  slot->value = v;
  switch (slot->type) {
    case kPushButton: {
      auto* button = static_cast<PanelButton*>(slot->control);
      // For a push button -1 means no picture shown. It reads back as 0 and, unlike other values,
      // does not make the button the hovered one.
      if (v == -1) {
        slot->value = 0;
        if (button != nullptr) button->SetState(-1);
        break;
      }
      // Marks the button as hovered, so a later Hover over it finds no change and renders no
      // frame.
      m_hovered = i;
      if (v != 0) slot->value = 1;
      if (button != nullptr) {
        button->SetActive(1);
        button->SetState(v != 0 ? 1 : 0);
      }
      break;
    }
    case kToggle:
      SetToggleValue(i, v);
      break;
    case kSlider:
    case kScrollBar:
      if (slot->control != nullptr && g_ControlEntries[slot->type].set_value != nullptr) {
        g_ControlEntries[slot->type].set_value(slot->control, v);
      }
      break;
    default:
      break;
  }
}

void Panel::SetToggleValue(int i, int32_t v) {
  // A slot with a group size is itself the head; any other slot looks its head up.
  const int head = m_table[i].groupSize != 0 ? i : m_table[i].groupHead;
  const ControlSlot* headSlot = Slot(head);
  const int32_t size = headSlot != nullptr ? headSlot->groupSize : 0;
  // The sum is made in 64 bits and capped at the table's end, so an oversized group count cannot
  // run past it. Head 2 with size 3 gives slots 2 to 4; size 10 in a table of 6 stops after slot
  // 5.
  const int end = static_cast<int>(std::min<int64_t>(int64_t{head} + std::max(size, 0), m_count));
  auto button = [&](int m) -> PanelButton* {
    ControlSlot& s = m_table[m];
    const bool isButton = s.type == kPushButton || s.type == kToggle;
    return isButton ? static_cast<PanelButton*>(s.control) : nullptr;
  };
  // Turns i on and the group's other on member off. SetControlValue has already stored the 1 in
  // slot i, so only the pictures are left for it. If slot 3 is on in group 2 to 4 and 4 is set, 3
  // drops to value 0 and state -1, and 4 goes to state 1.
  if (v == 1) {
    for (int m = head; m < end; ++m) {
      PanelButton* b = button(m);
      if (b != nullptr) b->SetActive(1);
      if (m == i) {
        if (b != nullptr) b->SetState(1);
      } else if (m_table[m].value == 1) {
        m_table[m].value = 0;
        if (b != nullptr) b->SetState(-1);
      }
    }
    return;
  }
  // -1 makes the whole group inactive, so its buttons draw nothing in Draw; any other value makes
  // it active again. Just slot i has its value cleared, the other members keep theirs.
  for (int m = head; m < end; ++m) {
    if (PanelButton* b = button(m)) b->SetActive(v != -1 ? 1 : 0);
  }
  m_table[i].value = 0;
  if (PanelButton* b = button(i)) b->SetState(0);
}

void Panel::EnableControl(int i, int on) {
  ControlSlot* slot = Slot(i);
  if (slot == nullptr || slot->control == nullptr) return;
  // The flag affects hit testing; PanelButton draws by m_active, so a disabled push button or
  // toggle still appears.
  const uint32_t flag = on != 0 ? 1 : 0;
  if (slot->type == kPushButton || slot->type == kToggle) {
    static_cast<PanelButton*>(slot->control)->m_enabled = flag;
  } else if (slot->type == kTextButton) {
    static_cast<TextButton*>(slot->control)->m_enabled = flag;
  }
}

void Panel::SetBarValues(const int32_t* values, int n) {
  if (values == nullptr) return;
  // Giving fewer than four values leaves the remaining thumb lengths as they were.
  for (int i = 0; i < n && i < kPanelBarThumbs; ++i) m_thumbLens[i] = values[i];
}

namespace {

TextButton* TextButtonAt(Panel& panel, int i) {
  ControlSlot* slot = panel.Slot(i);
  // The control pointer carries no type of its own, so the slot's type has to be checked before
  // the cast.
  if (slot == nullptr || slot->type != kTextButton) return nullptr;
  return static_cast<TextButton*>(slot->control);
}

}  // namespace

void Panel::ClearTextButton(int i) {
  if (TextButton* b = TextButtonAt(*this, i)) b->ClearText();
}

void Panel::SetTextButtonText(int i, int state, const char* text, int32_t hAlign, int32_t vAlign) {
  if (TextButton* b = TextButtonAt(*this, i)) b->SetText(state, text, hAlign, vAlign);
}

void Panel::RelayoutTextButtons() {
  for (int i = 0; i < m_count; ++i) {
    if (TextButton* b = TextButtonAt(*this, i)) b->Relayout();
  }
}
