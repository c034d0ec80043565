/*
 * Works out what each cell of a list page shows. Both builders clamp the page, clear the shared
 * grid through StartPage, then walk their entries row by row, storing an entry's number if it is
 * unlocked and the locked mark if not. The gallery walk depends on counts the script has set, the
 * scene walk on the tables here. Since both lists share one grid, building a page of one replaces
 * that of the other.
 */
#include "screens/extras_pages.h"

#include <algorithm>
#include <iterator>

#include "save/flags.h"
#include "script/script_state.h"
#include "shell/utilities.h"

int32_t g_ListKind = 0;
// Starts as zeros, which read as gallery group 0 and not as empty, so a builder must run before
// the grid is used.
uint8_t g_ListCells[kListCells];
int32_t g_ListPage = 1;
int32_t g_ListPageIndex = 0;
uint8_t g_GalleryRowCounts[kGalleryCountGroups][kListRows];
uint8_t g_GalleryCounts[kListRows];
int32_t g_GalleryLayout[kGalleryLayoutWords];

// Pages 1 to 4 hold scenes 1 to 80, a row of five each; page 5 the last two, then three empty
// places.
const int16_t kSceneEntries[] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
    61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80,
    81, 82, -1, -1, -2,
};
const int kSceneEntryCount = int(sizeof(kSceneEntries) / sizeof(kSceneEntries[0]));
// Each first index equals the sum of all earlier row counts; a changed row count shifts the pages
// after it.
const ScenePage kScenePages[kScenePageCount] = {
    {{5, 5, 5, 5}, 0}, {{5, 5, 5, 5}, 20}, {{5, 5, 5, 5}, 40}, {{5, 5, 5, 5}, 60},
    {{5, 0, 0, 0}, 80},
};

namespace {

void StartPage(int32_t page) {
  std::fill(std::begin(g_ListCells), std::end(g_ListCells), kCellEmpty);
  g_ListPage = page;
  g_ListPageIndex = page - 1;
  g_ResultIndex = 0;
}

// Row 1, column 2 is stored at 1 + 4 * 2 = 9, while its control is number 5 * 1 + 2 = 7.
uint8_t& Cell(int r, int c) { return g_ListCells[r + kListRows * c]; }

}  // namespace

int32_t ClampListPage(int32_t page, int32_t count) { return std::clamp(page, 1, count); }

int32_t GalleryPictureCount(int group) {
  return group >= 0 && group < kGalleryGroupCount ? g_GalleryPictureCounts[group] : 0;
}

int32_t GallerySeenCount(int group) {
  int32_t seen = 0;
  const int32_t first = group >= 0 && group < kGalleryGroupCount ? g_GalleryStart[group] : 0;
  for (int32_t k = 0; k < GalleryPictureCount(group); ++k) {
    const int32_t i = first + k;
    if (i >= 0 && i < kChkNameRoom && g_CgSeen[i] != 0) ++seen;
  }
  return seen;
}

void BuildGalleryCells(int32_t page) {
  page = ClampListPage(page, kGalleryPageCount);
  StartPage(page);
  // Page 4 would index past the three groups of row counts; StartPage has already cleared the
  // grid.
  if (page > kGalleryCountGroups) return;  // no counts: an empty page
  int group = g_GalleryCounts[page - 1];
  for (int r = 0; r < kListRows; ++r) {
    const int items = std::min<int>(g_GalleryRowCounts[page - 1][r], kListColumns);
    for (int c = 0; c < items && group < kGalleryGroupCount; ++c, ++group) {
      // One seen picture is enough to unlock the whole group.
      Cell(r, c) = GallerySeenCount(group) > 0 ? uint8_t(group) : kCellLocked;
    }
  }
}

void BuildSceneCells(int32_t page) {
  page = ClampListPage(page, kScenePageCount);
  StartPage(page);
  const ScenePage& p = kScenePages[page - 1];
  int k = p.first;
  for (int r = 0; r < kListRows; ++r) {
    for (int c = 0; c < std::min<int>(p.rows[r], kListColumns) && k < kSceneEntryCount; ++c, ++k) {
      const int n = kSceneEntries[k];
      // The loop still advances both k and c, so a gap keeps its column and the cell stays empty.
      if (n < 0) continue;  // -1, -2: nothing here
      Cell(r, c) = ScenarioFlagSet(n) ? uint8_t(n) : kCellLocked;
    }
  }
}
