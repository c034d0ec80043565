// The save and load screens (game modes 16 and 1): the slots of one bank of the slot file page by
// page, or the quick saves, each with its thumbnail, number, date, chapter title and comment. One
// screen serves both (g_SaveMode 1 save, 0 load) in two layouts (SAVELOADD): the list, 2 x 5
// large slots over five pages (SaveLoadList), and the grid, 10 x 5 cells on one page with the
// selected slot's details under them (SaveLoadGrid). The texts and thumbnails go into the
// screen-wide text layer; the controls come from save_load_layout.h.
//
// The slot file is open for the screen's whole life (the flow opened it). Activating a slot on the
// load screen runs CloseLoadScreen, which deletes the screen: everything is done before that call
// and nothing touches the screen after it. On the save screen a used slot is overwritten only
// after a Yes; a click on a slot's text area opens the comment entry (g_OpenCommentEntry) and the
// slot waits for it (the pending slot) until it is entered or cancelled.
#pragma once
#include <cstdint>

#include "ui/panel.h"

// The selected slot within the page, and the copy a rebuild takes back on the load screen.
extern int32_t g_SaveSelSlot;
extern int32_t g_SaveSelSlotKept;

// The comment entry the save screen opens over a slot's text area: slot the list's slot (or -1 in
// the grid), summary the index of g_SlotSummary whose label it starts from. Filled by the
// text-entry dialog at start-up; empty: nothing opens (the slot is only selected).
extern void (*g_OpenCommentEntry)(int slot, int summary);

class SaveLoadBase : public Panel {
 public:
  // layout 0 list, 1 grid; saveMode 1 save, 0 load. Builds the screen (see Recreate).
  SaveLoadBase(int layout, int saveMode);
  // The screen-wide text layer cleared.
  ~SaveLoadBase() override;

  // Background, decorations, controls, texts and toggles again (a device reset, a change of the
  // page's availability).
  void Recreate();
  // A button release: 0 handled, or a request: -1 the other layout, -2 save and load swapped,
  // -3 back to the title, 2 close. After a load the screen no longer exists (0 is returned).
  int Click(int32_t px, int32_t py);
  // A double click: a thumbnail or cell activates its slot, a text area only on the load screen.
  void OnDblClick(int32_t px, int32_t py);
  // A key release (the wheel comes as arrows).
  void OnKey(uint32_t vk);
  // The comment was entered (it is in g_PathBuf): the pending slot is saved, then forgotten and
  // the comment buffer cleared. ClearPendingSlot: the entry was cancelled.
  void CommitPendingSlot();
  void ClearPendingSlot();

  int Layout() const { return m_layout; }
  int SlotsPerPage() const;
  // Whether control i can be used (a control that is not has no rectangle).
  bool Available(int control) const;
  int32_t m_pending = 0;  // the slot within the page that waits for its comment

 protected:
  enum class By { kDoubleClick, kButton, kComment };
  void Build();
  void PrepareButtons();
  void SetToggles();
  void DrawAllSlots();
  void DrawSlot(int p);
  void DrawListSlot(int at, int p);
  void DrawCell(int p);
  bool SlotUsed(int p) const;
  void Select(int p);
  // True when the screen still exists afterwards.
  bool Activate(int p, By by);
  void ShowPage(int page);
  // The delete button: 2 when the load screen is to close, else 0.
  int DeleteSelected();
  int QuickSwitch();
  int FirstPageWithData() const;
  int Common(int k) const;
  void Frame();

  int m_layout = 0;
  bool m_available[113] = {};
};

class SaveLoadList : public SaveLoadBase {
 public:
  explicit SaveLoadList(int saveMode) : SaveLoadBase(0, saveMode) {}
};
class SaveLoadGrid : public SaveLoadBase {
 public:
  explicit SaveLoadGrid(int saveMode) : SaveLoadBase(1, saveMode) {}
};

extern SaveLoadList* g_SaveLoadList;
extern SaveLoadGrid* g_SaveLoadGrid;

// The one that is open, or null.
SaveLoadBase* OpenSaveLoadScreen();
// The screen of the layout for save (1) or load (0), made the active panel (the flow's create).
void CreateSaveLoadPanel(int layout, int saveMode);
// The open one deleted (no active panel left on it); the save file stays open.
void DeleteSaveLoadScreens();
// The flow's and the input routing's entries of the screens, and their device reset (start-up).
void InstallSaveLoadLinks();

// ---- Navigation (pure) ----
namespace save_load_nav {
// The page after (dir 1) or before (dir -1) page on the list: the save screen cycles 0..4; the
// load screen goes over the pages whose entry of hasData is non-zero and the quick page (5, when
// quick) after the last and before the first of them. page itself when nothing else qualifies.
int NextPage(int page, int dir, bool load, const int32_t hasData[5], bool quick);
// The slot a key moves the selection to (list: 10 slots in two columns of five; grid: 50 cells,
// ten to a row); used(i) says whether slot i holds a save. On the load screen the vertical moves
// of the list and every move of the grid skip empty slots in their direction (staying put when
// none is found), and the list's Left and Right stay put onto an empty slot.
int MoveSelection(int layout, int sel, uint32_t vk, bool load, bool (*used)(int, const void*),
                  const void* ctx);
}  // namespace save_load_nav
