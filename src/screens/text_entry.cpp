// The text-entry dialog: opening over a slot, its mouse, the device reset and the input links.
#include "save/save_flow.h"
#include "screens/text_entry.h"

#include <cstring>

#include "graphics/device_reset.h"
#include "graphics/gfx_engine.h"
#include "graphics/sprite_base.h"
#include "save/save_file.h"
#include "screens/save_load.h"
#include "script/picture_path.h"
#include "shell/game_state.h"
#include "shell/ime_context.h"
#include "shell/input_links.h"
#include "shell/startup.h"

EditDlg* g_EditDlg = nullptr;

namespace {

// One edit box on one picture, the same size as the box that BoxRect places, so a change of kWidth
// or kHeight moves both together.
constexpr ControlImageRect kPicture = {{0, 0, EditDlg::kWidth, EditDlg::kHeight}, {0, 0, 0, 0}};
constexpr uint32_t kTypes[1] = {kEditBox};
constexpr ControlGroup kGroups[1] = {{1, 0}};
constexpr uint32_t kColours[4] = {0xFFFFFF, 0x808080, 0xFFFF00, 0xC0C000};
constexpr int32_t kFontSize = 16;

}  // namespace

// Slots run down a column of five before moving to the next column. Slot 7 is column 1, row 2, so
// its corner is (1 * 380 + 153, 2 * 96 + 113) = (533, 305).
ControlRect EditDlg::BoxRect(int slot) {
  if (slot == -1) return {153, 476, kWidth, kHeight};
  return {(slot / 5) * 380 + 153, (slot % 5) * 96 + 113, kWidth, kHeight};
}

EditDlg::EditDlg(int slot, int summary) {
  m_savedMode = g_GameMode;
  g_GameMode = GameMode::kTextEntry;
  m_rect = BoxRect(slot);
  // The program's own context on the window; what the window had stays kept.
  ImeAssociateContext(g_ImeSavedContext);
  // The line above puts the saved context back first, so the one replaced here, and kept again, is
  // that same context and not the program's own.
  g_ImeSavedContext = ImeAssociateContext(g_ImeContext);
  const char* label = summary >= 0 && summary < kSaveBankSlots ? g_SlotSummary[summary].label : "";
  // The search for the end stops at the field's size, so a label that fills its field without a
  // NUL is not read past; the NUL is added after the copy.
  const size_t length = strnlen(label, sizeof(g_SlotSummary[0].label));
  std::memcpy(m_keptText, label, length);
  m_keptText[length] = '\0';
  m_keptCaret = static_cast<int32_t>(length);
  // Build reads m_rect, m_keptText and m_keptCaret, so they must be set by now.
  Build();
  if (g_Gfx != nullptr) {
    // Registered before the frame is drawn, so that frame already has the dialog as its modal
    // panel. g_EditDlg is still null here, since OpenTextEntry assigns it only when the
    // constructor returns.
    g_Gfx->m_modalPanel = this;
    g_Gfx->RenderFrame();
  }
}

EditDlg::~EditDlg() {
  g_GameMode = m_savedMode;
  // The same two-step exchange as in the constructor: the saved context goes on and comes off
  // again, so it stays kept for the next opening.
  ImeAssociateContext(g_ImeSavedContext);
  g_ImeSavedContext = ImeAssociateContext(0);
  FocusEdit(-1);
  // Cleared only while it still points here, so a panel that has since taken the place keeps it.
  if (g_Gfx != nullptr && g_Gfx->m_modalPanel == this) g_Gfx->m_modalPanel = nullptr;
}

void EditDlg::Build() {
  char sheet[260];
  MakeCgPath(sheet, sizeof(sheet), "EDBXBG");
  CreateControls(sheet, 1, &m_rect, &kPicture, kTypes, 1, kGroups);
  FocusEdit(0);
  SetEditLimits(0, kTextBytes, kCompositionBytes);
  SetEditFont(0, kFontSize, kColours);
  SetEditText(0, m_keptText, m_keptCaret);
  Show(1);
}

// Both far edges are outside: slot 0 without a letterbox takes x from 153 to 388. The sums are
// 64-bit so that adding the offset cannot overflow.
bool EditDlg::Inside(int32_t x, int32_t y) const {
  const int64_t x0 = int64_t{m_rect.x} + g_LetterboxX, y0 = int64_t{m_rect.y} + g_LetterboxY;
  return x0 <= x && x < x0 + kWidth && y0 <= y && y < y0 + kHeight;
}

void EditDlg::OnLButtonDown(int32_t x, int32_t y) {
  if (Inside(x, y) && g_FocusEdit != nullptr) g_FocusEdit->OnLButtonDown(x, y);
}

// A release outside is not passed on; the move that left the box has already ended the drag.
void EditDlg::OnLButtonUp(int32_t x, int32_t y) {
  if (Inside(x, y) && g_FocusEdit != nullptr) g_FocusEdit->OnLButtonUp(x, y);
}

void EditDlg::OnMouseMove(int32_t x, int32_t y) {
  if (g_FocusEdit == nullptr) return;
  if (Inside(x, y)) {
    g_FocusEdit->OnMouseMove(x, y);
  } else {
    g_FocusEdit->EndDrag();
  }
}

void EditDlg::SaveTextAndRelease() {
  const int32_t caret = GetEditText(0, m_keptText, sizeof(m_keptText));
  // A negative result is no caret position, so the earlier caret stays. The text must be read
  // before the controls are released.
  if (caret >= 0) m_keptCaret = caret;
  ReleaseControls();
}

void EditDlg::Recreate() {
  Build();
  if (g_FocusEdit != nullptr) g_FocusEdit->OnImeComposition();
}

void OpenTextEntry(int slot, int summary) {
  // A second call is ignored even when it names another slot.
  if (g_EditDlg != nullptr) return;
  g_EditDlg = new EditDlg(slot, summary);
}

void DeleteTextEntry() {
  delete g_EditDlg;
  g_EditDlg = nullptr;
}

void InstallTextEntryLinks() {
  g_InputLinks.text_entry_press = [](int x, int y) {
    if (g_EditDlg != nullptr) g_EditDlg->OnLButtonDown(x, y);
  };
  g_InputLinks.text_entry_release = [](int x, int y) {
    if (g_EditDlg != nullptr) g_EditDlg->OnLButtonUp(x, y);
  };
  g_InputLinks.text_entry_hover = [](int x, int y) {
    if (g_EditDlg != nullptr) g_EditDlg->OnMouseMove(x, y);
  };
  g_InputLinks.text_entry_key_down = [](uint32_t vk) {
    if (g_FocusEdit != nullptr) g_FocusEdit->OnKeyDown(vk);
  };
  g_InputLinks.text_entry_key_up = [](uint32_t vk) {
    return g_FocusEdit != nullptr ? g_FocusEdit->OnKeyUp(vk) : 0;
  };
  g_InputLinks.text_entry_take_text = [] {
    // The text must be taken before the dialog is deleted; with none open g_PathBuf keeps what it
    // had.
    if (g_EditDlg != nullptr) g_EditDlg->GetEditText(0, g_PathBuf, kPathBufSize);
  };
  g_InputLinks.text_entry_delete = &DeleteTextEntry;
  g_OpenCommentEntry = &OpenTextEntry;  // the save screen's text areas
  // The first function gives the open dialog or null. The other two use g_EditDlg without a test,
  // so they may run only after the first gave a dialog.
  g_ScreenResets[static_cast<int>(ResetScreen::kTextEntry)] = {
      [] { return static_cast<Panel*>(g_EditDlg); }, [] { g_EditDlg->SaveTextAndRelease(); },
      [] { g_EditDlg->Recreate(); }};
}
