// The save and load screens over slot and quick-save files written by gamekit: what a page
// shows in both layouts, paging and the unusable tabs, saving with the overwrite question and
// with a comment, loading, deleting, the layout switch, the key moves, the script's own load
// screen command, the picture menu under a load screen, and a title that fills its field.
#include "save_load_fixture.h"

#include "graphics/device_reset.h"
#include "platform/input.h"
#include "save/options.h"
#include "save/save_flow.h"
#include "screens/pic_menu.h"
#include "screens/save_load_internal.h"
#include "script/cmd_save_load.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "shell/wait_timer.h"

namespace saveloadtest {
namespace {

// Green of the thumbnail pixel a slot shows at (dx, dy) of its picture: the list shows top-down
// rows 0..89 of the 120 x 144 thumbnail, the grid rows 90..143 (rows are stored bottom-up).
int StoredRow(bool grid, int dy) { return 143 - (grid ? 90 + dy : dy); }

TEST_F(SaveLoadScreenTest, EachLayoutShowsItsThumbnailsAndKeepsThemThroughADeviceReset) {
  WriteSlots({{0, Record(7, "Chapter")}, {2, Record(9)}});
  for (int grid = 0; grid < 2; ++grid) {
    SCOPED_TRACE(grid != 0 ? "grid" : "list");
    g_SaveLoadLayout = grid;
    OpenSaveScreen();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(g_GameMode, GameMode::kSaveScreen);
    const ControlRect at0 = grid != 0 ? GridCellRect(0) : ListThumbRect(0);
    const ControlRect at1 = grid != 0 ? GridCellRect(1) : ListThumbRect(1);
    const ControlRect at2 = grid != 0 ? GridCellRect(2) : ListThumbRect(2);
    for (int pass = 0; pass < 2; ++pass) {
      // Away from the slot number's corner.
      EXPECT_EQ(Pixel(at0.x + 60, at0.y + 40), (std::array<uint8_t, 4>{60, uint8_t(StoredRow(grid, 40)), 7, 255}));
      EXPECT_EQ(Pixel(at2.x + 50, at2.y + 30), (std::array<uint8_t, 4>{50, uint8_t(StoredRow(grid, 30)), 9, 255}));
      EXPECT_EQ(Pixel(at1.x + 60, at1.y + 40)[3], 0) << "an empty slot has no picture";
      if (grid != 0) {
        const ControlRect under = GridLabelRect(1);
        EXPECT_EQ(Pixel(under.x + 30, under.y + 7)[3], 255) << "the empty-cell piece under an empty cell";
        // The selected cell's details under the grid: its 120 x 90 picture.
        EXPECT_EQ(Pixel(kDetailX + 60, kDetailY + 40), (std::array<uint8_t, 4>{60, uint8_t(StoredRow(false, 40)), 7, 255}));
      }
      // A device loss: the panel released, then the entry of its layout builds it again.
      const ScreenResetEntry& reset = g_ScreenResets[static_cast<int>(grid != 0 ? ResetScreen::kSaveLoadGrid : ResetScreen::kSaveLoadList)];
      ASSERT_EQ(reset.open(), static_cast<Panel*>(Screen()));
      Screen()->ReleaseControls();
      g_ScreenLayer->Clear();
      reset.rebuild();
    }
    g_Result = 99;
    DeleteSaveLoadScreens();
    CloseSaveScreen();
    EXPECT_EQ(g_GameMode, GameMode::kReading);
  }
}

// The buttons' rest and greyed looks and the caption are copied into the screen's background with
// the sheet's mask: every texel of it stays opaque, or what lies under the screen would show
// through (between the list's page tabs, a screen drawn before).
TEST_F(SaveLoadScreenTest, EachLayoutsBackgroundStaysOpaqueUnderItsButtonsAtRestAndGreyed) {
  WriteSlots({{0, Record(1)}});
  struct Case {
    int layout;
    bool save;  // saving: every page tab usable; loading: only the first page's
  };
  for (const Case c : {Case{0, true}, Case{0, false}, Case{1, true}, Case{1, false}}) {
    SCOPED_TRACE(std::string(c.layout != 0 ? "grid" : "list") + (c.save ? " save" : " load"));
    g_SaveLoadLayout = c.layout;
    c.save ? OpenSaveScreen() : OpenLoadScreen();
    ASSERT_NE(Screen(), nullptr);
    plat::GpuTexture* background = Screen()->m_background.m_texture.get();
    ASSERT_NE(background, nullptr);
    plat::GpuLockedRect locked;
    ASSERT_EQ(background->Lock(nullptr, &locked), plat::GpuStatus::Ok);
    int holes = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        if (locked.bits[static_cast<size_t>(y) * locked.pitch + static_cast<size_t>(x) * 4 + 3] == 255) continue;
        if (holes++ == 0) first_x = x, first_y = y;
      }
    }
    background->Unlock();
    EXPECT_EQ(holes, 0) << "the first at (" << first_x << ", " << first_y << ")";
    g_Result = 99;
    DeleteSaveLoadScreens();
    c.save ? CloseSaveScreen() : CloseLoadScreen();
  }
}

TEST_F(SaveLoadScreenTest, TheGridsQuickPageIsItsOwnPictureWithTenCells) {
  WriteSlots({{0, Record(1)}});
  WriteQuick({Record(21), Record(22)});
  g_SaveLoadLayout = 1;
  OpenLoadScreen();
  ASSERT_NE(g_SaveLoadGrid, nullptr);
  ClickOn(kGridPageRect[1]);
  EXPECT_EQ(g_SavePageBase, kQuickPageBase);
  screentest::Draws().clear();
  g_Gfx->RenderFrame();
  bool quickPicture = false;
  for (const auto& d : screentest::Draws()) quickPicture = quickPicture || d.name.find("SVLD3") != std::string::npos;
  EXPECT_TRUE(quickPicture);
  EXPECT_EQ(Pixel(GridCellRect(1).x + 60, GridCellRect(1).y + 40)[2], 22) << "quick save 2 in cell 1";
  EXPECT_EQ(Pixel(GridLabelRect(9).x + 30, GridLabelRect(9).y + 7)[3], 255) << "ten cells";
  EXPECT_EQ(Pixel(GridLabelRect(10).x + 30, GridLabelRect(10).y + 7)[3], 0) << "the rest blank";
}

TEST_F(SaveLoadScreenTest, TheLoadListOffersOnlyPagesWithSavesAndThenTheQuickPage) {
  WriteSlots({{3, Record(1)}, {24, Record(2)}});
  WriteQuick({Record(30)});
  OpenLoadScreen();
  ASSERT_NE(g_SaveLoadList, nullptr);
  EXPECT_EQ(g_SavePageBase, 0);
  EXPECT_EQ(g_SaveSelSlot, 3) << "the first used slot of the page";
  EXPECT_FALSE(g_SaveLoadList->Available(kListTab0 + 1));
  ClickOn(kTabRect(1));  // page 2 holds nothing: its tab cannot be clicked
  EXPECT_EQ(g_SavePageBase, 0);
  const int expected[] = {20, kQuickPageBase, 0, 20};
  for (int base : expected) {
    Key(plat::kVkNext);
    EXPECT_EQ(g_SavePageBase, base);
  }
  Key(plat::kVkPrior);
  EXPECT_EQ(g_SavePageBase, 0);
  ClickOn(kTabRect(2));
  EXPECT_EQ(g_SavePageBase, 20);
  EXPECT_EQ(g_SaveBank2, 2);
  EXPECT_EQ(g_SaveSelSlot, 4);
}

TEST_F(SaveLoadScreenTest, SavingIntoAUsedSlotAsksAndNoLeavesTheFileAsItWas) {
  WriteSlots({{1, Record(5)}});
  g_ScriptVars[1] = 77;
  OpenSaveScreen();
  ASSERT_NE(g_SaveLoadList, nullptr);
  ClickOn(ListThumbRect(1));
  EXPECT_EQ(g_SaveSelSlot, 1);
  const Bytes before = SlotFile();
  Answer() = 1;  // No
  ClickOn(CommonRect(kExecute));
  EXPECT_EQ(BoxesShown(), 1);
  EXPECT_EQ(SlotFile(), before);
  Answer() = 0;  // Yes
  ClickOn(CommonRect(kExecute));
  EXPECT_EQ(BoxesShown(), 2);
  EXPECT_EQ(SlotTag(1), 77);
  EXPECT_EQ(g_SaveLoadLayout2, 1) << "the execute button remembers the slot";
  EXPECT_EQ(g_Busy, 0);
  // An empty slot saves without a question.
  ClickOn(ListThumbRect(6));
  ClickOn(CommonRect(kExecute));
  EXPECT_EQ(BoxesShown(), 2);
  EXPECT_EQ(SlotTag(6), 77);
  EXPECT_NE(g_SaveLoadList, nullptr) << "the save screen stays";
}

std::vector<std::pair<int, int>> g_entries;

TEST_F(SaveLoadScreenTest, ACommentEnteredSavesWithItAndACancelledOneSavesNothing) {
  g_OpenCommentEntry = [](int slot, int summary) { g_entries.push_back({slot, summary}); };
  for (int grid = 0; grid < 2; ++grid) {
    SCOPED_TRACE(grid != 0 ? "grid" : "list");
    g_entries.clear();
    WriteSlots({});
    g_SaveLoadLayout = grid;
    g_ScriptVars[1] = 40;
    OpenSaveScreen();
    ASSERT_NE(Screen(), nullptr);
    ClickOn(grid != 0 ? GridLabelRect(3) : ListTextRect(3));
    ASSERT_EQ(g_entries.size(), 1u);
    EXPECT_EQ(g_entries[0], (std::pair<int, int>{grid != 0 ? -1 : 3, 3}));
    EXPECT_EQ(g_SaveSelSlot, 3);
    // Enter: the dialog's text is the comment, then the screen saves.
    std::strcpy(g_PathBuf, "memo");
    g_InputLinks.save_load_commit_named_save();
    EXPECT_EQ(SlotTag(3), 40);
    EXPECT_STREQ(g_SlotSummary[3].label, "memo");
    EXPECT_STREQ(g_PathBuf, "");
    // Esc: nothing saved, the comment dropped.
    ClickOn(grid != 0 ? GridLabelRect(4) : ListTextRect(4));
    std::strcpy(g_PathBuf, "dropped");
    const Bytes before = SlotFile();
    g_InputLinks.save_load_clear_pending_slot();
    EXPECT_EQ(SlotFile(), before);
    EXPECT_STREQ(g_PathBuf, "");
    g_Result = 99;
    DeleteSaveLoadScreens();
    CloseSaveScreen();
  }
}

TEST_F(SaveLoadScreenTest, ADoubleClickLoadsTheSlotAndTheScreenIsGone) {
  WriteSlots({{2, Record(12)}, {4, Record(14)}});
  g_ScriptVars[1] = 0;
  OpenLoadScreen();
  ASSERT_NE(g_SaveLoadList, nullptr);
  ClickOn(ListThumbRect(0));
  EXPECT_EQ(g_SaveSelSlot, 2) << "an empty slot cannot be selected when loading";
  const uint64_t t = plat::NowMs64();
  hl::DoubleClick(t + 50, CX(ListThumbRect(4)), CY(ListThumbRect(4)));
  RunUntil(t + 600);
  EXPECT_EQ(g_SaveLoadList, nullptr);
  EXPECT_EQ(g_ScriptVars[1], 14);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_SaveFileKind, 0);
}

TEST_F(SaveLoadScreenTest, DeletingTheOnlyQuickSaveMovesToASlotPageOrClosesTheScreen) {
  for (int slotSaves = 1; slotSaves >= 0; --slotSaves) {
    SCOPED_TRACE(slotSaves != 0 ? "with a slot save" : "nothing else");
    if (slotSaves != 0) {
      WriteSlots({{13, Record(3)}});
    } else {
      WriteSlots({});
    }
    WriteQuick({Record(8)});
    OpenLoadScreen();
    ASSERT_NE(g_SaveLoadList, nullptr);
    if (slotSaves != 0) ClickOn(kTabRect(5));
    ASSERT_EQ(g_SavePageBase, kQuickPageBase);
    ClickOn(CommonRect(kDelete));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/SAVE/SaveData.QSV"));
    if (slotSaves != 0) {
      ASSERT_NE(g_SaveLoadList, nullptr);
      EXPECT_EQ(g_SavePageBase, 10) << "the first page with a save";
      EXPECT_EQ(g_SaveSelSlot, 3);
      EXPECT_FALSE(g_SaveLoadList->Available(kListQuickTab));
      EXPECT_EQ(BoxesShown(), 0);
      g_Result = 99;
      DeleteSaveLoadScreens();
      CloseLoadScreen();
    } else {
      EXPECT_EQ(BoxesShown(), 1) << "no save data: the load screen closes";
      EXPECT_EQ(g_SaveLoadList, nullptr);
      EXPECT_EQ(g_GameMode, GameMode::kReading);
    }
  }
}

TEST_F(SaveLoadScreenTest, ALayoutSwitchWritesTheOptionAndASaveLoadSwitchKeepsTheLayout) {
  WriteSlots({{0, Record(1)}, {30, Record(2)}});
  OpenSaveScreen();
  ASSERT_NE(g_SaveLoadList, nullptr);
  ClickOn(CommonRect(kGridLayout));
  EXPECT_EQ(g_SaveLoadList, nullptr);
  ASSERT_NE(g_SaveLoadGrid, nullptr);
  EXPECT_EQ(g_SaveLoadLayout, 1);
  EXPECT_EQ(OptionValue(kOptSaveLoadD), 1);
  EXPECT_EQ(g_SaveMode, 1);
  ClickOn(CommonRect(kLoadButton));
  ASSERT_NE(g_SaveLoadGrid, nullptr);
  EXPECT_EQ(g_SaveMode, 0);
  EXPECT_EQ(g_GameMode, GameMode::kLoadScreen);
  ClickOn(CommonRect(kListLayout));
  ASSERT_NE(g_SaveLoadList, nullptr);
  EXPECT_EQ(g_SavePageBase, 0);
  EXPECT_EQ(OptionValue(kOptSaveLoadD), 0);
  ClickOn(CommonRect(kClose));
  EXPECT_EQ(g_SaveLoadList, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_SaveFileKind, 0);
}

bool UsedOf(int i, const void* ctx) {
  const auto* used = static_cast<const std::vector<int>*>(ctx);
  return std::find(used->begin(), used->end(), i) != used->end();
}

TEST_F(SaveLoadScreenTest, KeysMoveTheSelectionAndLoadingSkipsEmptySlots) {
  using save_load_nav::MoveSelection;
  struct Case {
    int layout, sel;
    int vk;
    bool load;
    std::vector<int> used;
    int to;
  };
  const Case cases[] = {
      {0, 0, plat::kVkLeft, false, {}, 5},   {0, 7, plat::kVkLeft, false, {}, 2},
      {0, 7, plat::kVkRight, false, {}, 2},  {0, 0, plat::kVkUp, false, {}, 9},
      {0, 9, plat::kVkDown, false, {}, 0},   {1, 0, plat::kVkLeft, false, {}, 49},
      {1, 49, plat::kVkRight, false, {}, 0}, {1, 3, plat::kVkUp, false, {}, 43},
      {1, 45, plat::kVkDown, false, {}, 5},  {0, 1, plat::kVkDown, true, {1, 4}, 4},
      {0, 4, plat::kVkDown, true, {1, 4}, 1}, {0, 1, plat::kVkRight, true, {1, 4}, 1},
      {0, 1, plat::kVkRight, true, {1, 6}, 6}, {1, 2, plat::kVkRight, true, {2, 30}, 30},
      {1, 2, plat::kVkDown, true, {2, 32}, 32}, {1, 2, plat::kVkDown, true, {2, 33}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.layout << " " << c.sel << " " << c.vk << " " << c.load);
    EXPECT_EQ(MoveSelection(c.layout, c.sel, c.vk, c.load, &UsedOf, &c.used), c.to);
  }
  // On the screen: the wheel is an arrow (down: Right in the grid), empty cells skipped.
  WriteSlots({{0, Record(1)}, {5, Record(2)}});
  g_SaveLoadLayout = 1;
  OpenLoadScreen();
  ASSERT_NE(g_SaveLoadGrid, nullptr);
  EXPECT_EQ(g_SaveSelSlot, 0);
  const uint64_t t = plat::NowMs64();
  hl::Wheel(t + 50, -1, 300, 300);
  RunUntil(t + 300);
  EXPECT_EQ(g_SaveSelSlot, 5);
  Key(plat::kVkLeft);
  EXPECT_EQ(g_SaveSelSlot, 0);
}

TEST_F(SaveLoadScreenTest, TheScriptsLoadScreenYieldsAndGoesOnWhenLeftOrWhenNothingOpens) {
  // Nothing to load: the command goes on at once, also on a re-entry.
  for (uint32_t resume : {0u, kResumeSaveLoadScreen}) {
    g_ResumeOp = resume;
    g_Result = 5;
    g_GameMode = resume != 0 ? GameMode::kLoadScreen : GameMode::kReading;
    EXPECT_EQ(CmdSaveLoadScreen(), CmdResult::Continue);
    EXPECT_EQ(g_ResumeOp, 0u);
    EXPECT_EQ(g_GameMode, GameMode::kReading);
    EXPECT_EQ(g_SaveFileKind, 0);
    EXPECT_EQ(g_SaveLoadList, nullptr);
  }
  WriteSlots({{1, Record(4)}});
  g_ResumeOp = 0;
  EXPECT_EQ(CmdSaveLoadScreen(), CmdResult::Yield);
  EXPECT_EQ(g_ResumeOp, kResumeSaveLoadScreen);
  EXPECT_EQ(g_GameMode, GameMode::kLoadScreen);
  ASSERT_NE(g_SaveLoadList, nullptr);
  EXPECT_EQ(IsInScriptSaveLoad(), 1);
  // Left with the close button: the screen goes and the script is resumed with 99.
  int resumed = -1;
  static int* seen = nullptr;
  seen = &resumed;
  g_ScriptResume = [](int tag) { *seen = tag; };
  ClickOn(CommonRect(kClose));
  EXPECT_EQ(g_SaveLoadList, nullptr);
  EXPECT_EQ(resumed, ResumeTag::kSaveLoadList);
  EXPECT_EQ(g_Result, 99);
  g_ResumeOffset = 0x40;
  EXPECT_EQ(CmdSaveLoadScreen(), CmdResult::Continue);
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_ResumeOffset, 0u);
  EXPECT_EQ(g_ScriptPc, 0x40u);
}

TEST_F(SaveLoadScreenTest, TheLoadScreenOverThePictureMenuTakesItAwayAndLeavingItBringsANewOneBack) {
  WriteSlots({{1, Record(4)}});
  InstallPictMenuLinks();
  OpenPictMenu();  // as the script's menu command shows it
  g_GameMode = GameMode::kPictureMenu;
  StartIdleTimer();
  OpenLoadScreen();  // the menu bar's load
  ASSERT_NE(g_SaveLoadList, nullptr);
  EXPECT_EQ(g_PictMenu, nullptr);

  ClickOn(CommonRect(kClose));
  EXPECT_EQ(g_SaveLoadList, nullptr);
  ASSERT_NE(g_PictMenu, nullptr);
  EXPECT_TRUE(g_Gfx->IsActivePanel(g_PictMenu));
  EXPECT_EQ(g_GameMode, GameMode::kPictureMenu);
  EXPECT_EQ(g_WaitReason, WaitReason::kIdle) << "the idle timer runs again";
  DeletePictMenu();
}

TEST_F(SaveLoadScreenTest, ATitleThatFillsItsFieldIsCutOnACharacterBoundary) {
  char out[kSaveTitleSize];
  std::string field(127, 'a');
  field += "\x82";  // a lead byte whose trail lies past the field
  char title[kSaveTitleSize];
  std::memcpy(title, field.data(), sizeof title);
  save_load::CopyTitle(out, sizeof out, title, sizeof title);
  EXPECT_EQ(std::string(out), std::string(127, 'a'));
  std::string wide;
  for (int i = 0; i < 64; ++i) wide += "\x82\xA0";
  std::memcpy(title, wide.data(), sizeof title);
  save_load::CopyTitle(out, sizeof out, title, sizeof title);
  EXPECT_EQ(std::strlen(out), 126u) << "63 whole characters";
  // A record whose title fills all 128 bytes draws in both layouts.
  Bytes r = Record(3);
  std::memset(r.data() + gamekit::SaveField("title").offset, 'x', 128);
  WriteSlots({{0, r}});
  for (int grid = 0; grid < 2; ++grid) {
    g_SaveLoadLayout = grid;
    OpenLoadScreen();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(std::strlen(g_SlotSummary[0].title), 128u);
    g_Result = 99;
    DeleteSaveLoadScreens();
    CloseLoadScreen();
  }
}

}  // namespace
}  // namespace saveloadtest
