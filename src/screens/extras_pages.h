// The pages of the two extras lists, the picture gallery and the scene replay list: which entry
// each of a page's 4 x 5 cells shows, from the script's gallery counts and layout and the
// persistent flags.
//
// Cells are stored column-major, cell (r, c) at g_ListCells[r + 4c]: 254 empty (no entry), 255
// locked (not seen yet), any other value the entry shown, the gallery group (0..73) or the scene
// number (1..82). The controls and the script number the cells row-major, 5r + c.
//
// Gallery page p (1..3) takes the four row counts of count group p of command 118 and starts at
// the group g_GalleryCounts[p - 1] (the running sums); its items are the gallery groups in turn,
// a row holding at most 5 and the walk stopping after the last group (73). The script gives no
// counts for page 4: it is an empty page.
//
// The scene list's pages are our own tables (extras_pages.cpp): per page four row counts and the
// first of its entries in one list of scene numbers, where -1 and -2 mark an empty place.
#pragma once
#include <cstdint>

constexpr int kListRows = 4;
constexpr int kListColumns = 5;
constexpr int kListCells = kListRows * kListColumns;
constexpr uint8_t kCellEmpty = 254;
constexpr uint8_t kCellLocked = 255;
constexpr int kGalleryPageCount = 4;
constexpr int kScenePageCount = 5;
constexpr int kGalleryCountGroups = 3;
constexpr int kGalleryLayoutWords = 8;

// The shown page, and the list it belongs to: 0 gallery, 1 scene list (2 the script's third list).
extern int32_t g_ListKind;
extern uint8_t g_ListCells[kListCells];
extern int32_t g_ListPage;       // 1-based
extern int32_t g_ListPageIndex;  // 0-based

// Set by the script (commands 118 and 135): the four row counts of each count group, their
// running sums (sum 0 = 0, sum c = sum c - 1 + the counts of group c, bytes), and the layout
// words x0, y0, w, h, sx, sy, scene offset, gallery offset.
extern uint8_t g_GalleryRowCounts[kGalleryCountGroups][kListRows];
extern uint8_t g_GalleryCounts[kListRows];
extern int32_t g_GalleryLayout[kGalleryLayoutWords];

// The scene list's tables.
struct ScenePage {
  uint8_t rows[kListRows];
  int32_t first;  // index into kSceneEntries
};
extern const ScenePage kScenePages[kScenePageCount];
extern const int16_t kSceneEntries[];
extern const int kSceneEntryCount;

// The page number within 1..count.
int32_t ClampListPage(int32_t page, int32_t count);
// Fills g_ListCells, g_ListPage and g_ListPageIndex for the page (clamped); g_ResultIndex := 0.
void BuildGalleryCells(int32_t page);
void BuildSceneCells(int32_t page);
// Seen pictures of a gallery group, and its picture count (0 outside the table).
int32_t GallerySeenCount(int group);
int32_t GalleryPictureCount(int group);
