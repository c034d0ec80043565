// The settings screens' definition tables against their art: every control inside the game area
// and clear of the others, every picture rectangle inside its sheet, the groups in order, and the
// demo's pictures of the sizes the tables cut from.
#include <gtest/gtest.h>

#include "gamekit/settings_art.h"
#include "graphics/bmp_image.h"
#include "script/picture_path.h"
#include "settings_fixture.h"

namespace {

// Checks the tables of both settings screens as plain data, without opening a page, and then the
// demo pictures those tables cut from. The first test walks each table once, comparing every
// control with the game area, its pictures and the controls before it, and then follows the groups
// from end to end. The second writes the pictures to the test folder and reads their sizes back
// through the engine.
bool Inside(const ControlRect& r, int32_t w, int32_t h) {
  return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
}
// Edges that merely touch do not overlap: a control from 0 to 10 and one starting at 10 are clear
// of each other.
bool Overlap(const ControlRect& a, const ControlRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class TablesTest : public settingstest::SettingsTest {};

TEST_F(TablesTest, ControlsAndPicturesLieInsideTheGameAreaAndTheirSheets) {
  const struct {
    const PageTables* t;
    int32_t sheetH;
  } pages[] = {{&g_Config1Tables, kConfig1SheetHeight}, {&g_Config2Tables, kConfig2SheetHeight}};
  for (const auto& page : pages) {
    const PageTables& t = *page.t;
    for (int i = 0; i < t.count; ++i) {
      const ControlRect& r = t.rects[i];
      EXPECT_TRUE(Inside(r, 800, 600)) << i;
      for (const ControlRect& pic : {t.pictures[i].normal, t.pictures[i].alt}) {
        // Width 0 marks a control without this picture.
        if (pic.w == 0) continue;
        EXPECT_TRUE(Inside(pic, kConfigSheetWidth, page.sheetH)) << "picture of " << i;
        EXPECT_EQ(pic.w, r.w) << i;
        EXPECT_EQ(pic.h, r.h) << i;
      }
      for (int j = 0; j < i; ++j) {
        // A control of width 0 covers nothing, yet inside another one it would count as an
        // overlap.
        if (r.w == 0 || t.rects[j].w == 0) continue;
        EXPECT_FALSE(Overlap(r, t.rects[j])) << i << " over " << j;
      }
    }
    // Each group has to start where the one before ends; with the check after the loop, the last
    // group ends exactly at the table's count.
    for (int g = 1; g < t.groupCount; ++g) {
      EXPECT_EQ(t.groups[g].first, t.groups[g - 1].first + t.groups[g - 1].count) << g;
    }
    EXPECT_EQ(t.groups[t.groupCount - 1].first + t.groups[t.groupCount - 1].count, t.count);
  }
}

TEST_F(TablesTest, TheDemoArtHasTheSizesTheTablesCutFrom) {
  ASSERT_TRUE(gamekit::WriteSettingsPictures(folder_));
  const struct {
    const char* name;
    int32_t w, h;
  } sheets[] = {{"MENUS_1", 800, 600},  {"MENUS_1B", kConfigSheetWidth, kConfig1SheetHeight},
                {"MENUS_2", 800, 600},  {"MENUS_2B", kConfigSheetWidth, kConfig2SheetHeight},
                {"CMBBX_BASE", 128, 8}, {"CMBBX_NUM0", 120, 16}, {"CMBBX_NUM1", 120, 16},
                {"SVLDB", 564, 272},    {"CURSOR", 16, 16}};
  for (const auto& s : sheets) {
    char path[kCgPathSize];
    CgPathOrEmpty(path, s.name);
    // The size -1 by -1 asks for the whole picture, so the parsed header gives the sheet's full
    // size.
    engine_->CutImagePart(path, 0, 0, -1, -1);
    BmpView view;
    ASSERT_TRUE(ParseBmp(engine_->m_cutBmp, sizeof engine_->m_cutBmp, &view)) << s.name;
    EXPECT_EQ(view.width, s.w) << s.name;
    EXPECT_EQ(view.height, s.h) << s.name;
  }
}

}  // namespace
