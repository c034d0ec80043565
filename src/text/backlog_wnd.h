// The backlog screen (game mode 25): the pages recorded in the backlog ring, eight entries to a
// page, oldest at the top, each read again from the scenario: the speaker's name, the text lines,
// a voice mark that replays the page's voice, and the options of past choices (the chosen one
// lit). It opens from the menu, the button bar and the wheel, runs over the frozen scene and
// returns to the script where it was.
//
// Page arithmetic, with N the write index, V the entries per page and T the top: without a wrap
// entries 0 .. N-1 are readable, after one the 199 entries N+1 .. 199, 0 .. N-1. The newest page
// ends at N-1, the oldest starts at 0 (no wrap) or N+1 (wrap). The thumb of the 500-pixel bar is L
// long and at P.
#pragma once
#include <cstdint>

#include "script/backlog_ring.h"
#include "ui/panel.h"

constexpr int kBacklogPerPage = 8;
constexpr int32_t kBacklogBarRange = 500;
constexpr int kBacklogPageLines = 40;
constexpr int kBacklogLineBytes = 60;
constexpr int kBacklogControls = 12;
// Hit codes besides the rows (1..8) and the bar (101..600).
constexpr int32_t kBacklogHitClose = 651;
constexpr int32_t kBacklogHitHalve = 701;
constexpr int32_t kBacklogHitDouble = 702;

class BacklogWnd : public Panel {
 public:
  explicit BacklogWnd(int32_t thumbLength);
  // The pictures, the step mark, the controls and the text layer again (also after a device
  // reset, when the table is empty).
  void Recreate();
  void DrawStepMark();

  int32_t m_thumbLength;
  // What each row's voice mark was last given: its font and the style's weight and smoothing,
  // or none (cleared); unknown (valid false) after the controls were made. A page drawn again
  // leaves a mark that would be drawn the same as it is.
  struct VoiceMark {
    bool valid = false, shown = false;
    int32_t font = 0, weight = 0, smooth = 0;
    bool operator==(const VoiceMark&) const = default;
  };
  VoiceMark m_marks[kBacklogPerPage];
};

extern BacklogWnd* g_BacklogWnd;
// Guards the input handlers while a page is being built.
extern uint8_t g_BacklogBusy;

// The page buffer BacklogFormatPage fills: 40 lines of at most 59 bytes, and for each of the
// page's entries its first line and line count.
extern char g_BacklogPage[kBacklogPageLines][kBacklogLineBytes];
extern int32_t g_BacklogEntryFirst[kBacklogPerPage];
extern int32_t g_BacklogEntryLines[kBacklogPerPage];

// ---- Page arithmetic (on g_BacklogView and g_BacklogRing) ----
// More entries than one page.
bool BacklogPaged();
int32_t BacklogNewestTop();
int32_t BacklogOldestTop();
int32_t BacklogThumbSize();
int32_t BacklogThumbPos();
void BacklogScrollUp(int32_t k);
void BacklogScrollDown(int32_t k);
// The hit code at (x, y) in game coordinates, 0 for none.
int32_t BacklogHitTest(int32_t x, int32_t y);
// A wheel step read from saved data: 1, 2, 4 or 8, else 2.
int32_t BacklogWheelStep();

// ---- Text ----
// Reads count entries from top again from the scenario into the page buffer.
void BacklogFormatPage(int32_t top, int32_t count);
// The next piece of a speaker name: 10 bytes, 9 when the tenth would begin a double-byte pair.
int BacklogNameCut(const char* name, int length);

// ---- The screen ----
void ShowBacklog();
int32_t BacklogOpen();
void BacklogClose();
void BacklogExit();
void BacklogReset();
void BacklogDrawPage(int32_t top, int render);
void BacklogPlayVoice(const BacklogEntry& entry);
void BacklogStopVoice();
void BacklogOnMouseMove(int x, int y);
void BacklogOnLButtonDown(int x, int y);
void BacklogOnLButtonUp(int x, int y);
void BacklogOnKeyDown(uint32_t vk);
void BacklogOnWheel(int rotation);
// The backlog window when it is up (for the screens' teardown).
void DeleteBacklogWnd();
// The input hooks of mode 25.
void InstallBacklogLinks();
