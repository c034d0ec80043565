// The cells of the extras lists' pages from fake seen and scenario flags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "save/flags.h"
#include "screens/extras_pages.h"
#include "script/script_state.h"
#include "shell/menu_strings.h"
#include "shell/utilities.h"

namespace {

// The page as rows of cells: the entry, "L" locked, "." empty.
std::string Grid() {
  std::string s;
  for (int r = 0; r < kListRows; ++r) {
    if (r != 0) s += " |";
    for (int c = 0; c < kListColumns; ++c) {
      // The table runs down the columns: row 1, column 2 is entry 1 + 4 * 2 = 9, although the text
      // is built row by row.
      const uint8_t v = g_ListCells[r + kListRows * c];
      s += ' ';
      s += v == kCellEmpty ? "." : v == kCellLocked ? "L" : std::to_string(v);
    }
  }
  return s;
}

class ExtrasPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The start table has to be ready first, because Seen adds to its entries to find a picture's
    // flag.
    BuildGalleryStart();
    std::memset(g_CgSeen, 0, sizeof(g_CgSeen));
    std::memset(g_ScenarioFlags, 0, sizeof(g_ScenarioFlags));
    std::memset(g_GalleryRowCounts, 0, sizeof(g_GalleryRowCounts));
    std::memset(g_GalleryCounts, 0, sizeof(g_GalleryCounts));
    // Set again for each test, since the scene test lowers it to 80.
    g_ScenarioFlagCount = kScenarioFlagRoom;
    g_ChkNameCount = kGalleryPictureTotal;
  }
  static void Seen(int group, int k) { g_CgSeen[g_GalleryStart[group] + k] = 1; }
  // Command 118's counts of group i (1..3) and the running sums.
  static void Counts(int i, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t counts[kListRows] = {a, b, c, d};
    std::memcpy(g_GalleryRowCounts[i - 1], counts, sizeof(counts));
    g_GalleryCounts[0] = 0;
    for (int k = 1; k < kListRows; ++k) {
      // Each sum is the first group of its page. Counts of 5, 5, 3, 0 and then 9, 5, 0, 0 give 0,
      // 13 and 27: the 9 is added in full, although its row shows five cells. All sums are rebuilt
      // on each call, so the pages may be filled in any order.
      uint8_t sum = g_GalleryCounts[k - 1];
      for (uint8_t n : g_GalleryRowCounts[k - 1]) sum = uint8_t(sum + n);
      g_GalleryCounts[k] = sum;
    }
  }
};

TEST_F(ExtrasPagesTest, GalleryCellsShowSeenGroupsLockTheOthersAndKeepInsideTheTables) {
  struct Row {
    const char* what;
    int page;
    int want_page;
    const char* grid;
  } rows[] = {
      {"page 1: rows of 5, 5, 3, none", 1, 1, " 0 L L L L | L 6 L L L | L L 12 . . | . . . . ."},
      {"page 2 starts at the sum of page 1's counts; a count of 9 makes 5", 2, 2,
       " 13 L L L L | L L L L L | . . . . . | . . . . ."},
      {"page 3 stops after the last group", 3, 3, " L L L 73 . | . . . . . | . . . . . | . . . . ."},
      {"page 4 has no counts: empty", 4, 4, " . . . . . | . . . . . | . . . . . | . . . . ."},
      {"page 0 is page 1", 0, 1, " 0 L L L L | L 6 L L L | L L 12 . . | . . . . ."},
      {"page 9 is the last", 9, 4, " . . . . . | . . . . . | . . . . . | . . . . ."},
  };
  Counts(1, 5, 5, 3, 0);
  Counts(2, 9, 5, 0, 0);
  Counts(3, 5, 5, 0, 0);
  // Has to follow the last Counts, which would write its own sum, 27, here.
  g_GalleryCounts[2] = 70;  // page 3 from group 70: 70..73, then nothing
  Seen(0, 0);
  Seen(6, 5);  // the last picture of the group is enough
  Seen(12, 2);
  Seen(13, 0);
  Seen(73, 7);
  for (const Row& r : rows) {
    // A value other than 0, so that the check below shows the build clearing it.
    g_ResultIndex = 7;
    BuildGalleryCells(r.page);
    EXPECT_EQ(Grid(), r.grid) << r.what;
    EXPECT_EQ(g_ListPage, r.want_page) << r.what;
    EXPECT_EQ(g_ListPageIndex, r.want_page - 1) << r.what;
    EXPECT_EQ(g_ResultIndex, 0) << r.what;
  }
  // Group 6 has one flag set, for its picture 5; 74 is one past the last group.
  EXPECT_EQ(GallerySeenCount(6), 1);
  EXPECT_EQ(GalleryPictureCount(6), 8);
  EXPECT_EQ(GalleryPictureCount(74), 0);
}

TEST_F(ExtrasPagesTest, SceneCellsFollowTheScenarioFlagsAndLeaveMarkedPlacesEmpty) {
  // Scenes count from 1 and flags from 0: scene 3 has flag 2, and its bit is asked for by the same
  // index.
  g_ScenarioFlags[3 - 1] = ScenarioCarrierBit(3 - 1);
  g_ScenarioFlags[81 - 1] = ScenarioCarrierBit(81 - 1);
  g_ScenarioFlags[40 - 1] = ScenarioCarrierBit(40 - 1);
  BuildSceneCells(1);
  EXPECT_EQ(Grid(), " L L 3 L L | L L L L L | L L L L L | L L L L L");
  // With twenty cells a page, page 2 holds scenes 21 to 40, so 40 takes the last cell, and page 5
  // begins at 81.
  BuildSceneCells(2);
  EXPECT_EQ(Grid(), " L L L L L | L L L L L | L L L L L | L L L L 40");
  BuildSceneCells(5);
  EXPECT_EQ(Grid(), " 81 L . . . | . . . . . | . . . . . | . . . . .") << "-1 and -2 are empty";
  // Scene 81 has index 80, just past this count, so it turns locked while its flag is still set.
  g_ScenarioFlagCount = 80;  // flags past the count read as clear
  BuildSceneCells(7);
  EXPECT_EQ(g_ListPage, 5);
  EXPECT_EQ(Grid(), " L L . . . | . . . . . | . . . . . | . . . . .");
}

}  // namespace
