// The demo game played whole, from the title through the story to the staff roll and back to
// the title, once for each way up the hill (the forest with the mouse alone, the slope with the
// keys alone), and once broken by a quick save, a quit and a load in a new start. At each
// checkpoint the presented frame is held against its golden hash (golden_frames.h says how to
// write them anew), and the pages read, the variables and flags, the music and the files written
// are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_player.h"
#include "graphics/bmp_image.h"
#include "platform/codepage.h"
#include "save/options.h"
#include "save/save_file.h"
#include "screens/config_page1.h"
#include "screens/config_page1_layout.h"
#include "screens/config_page2_layout.h"
#include "screens/save_load_layout.h"
#include "screens/extra_menu.h"

namespace {

using namespace demo_test;

// The enemy's draws: heavy blows (move 1), which action 1 does not read; and evasions (move 5 of
// its pair), which it does.
const std::vector<int> kDraws = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<int> kEvasions = {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60};

// "<speaker>|<first line>" of each page the way shows, from the story itself.
std::vector<std::string> PagesOf(const std::vector<std::string>& blocks) {
  demo::Story story;
  std::string error;
  EXPECT_TRUE(demo::ParseStory(demo::StoryText(), &story, &error)) << error;
  std::vector<std::string> out;
  for (const std::string& b : blocks) {
    for (const demo::StoryPage& p : story.blocks[b]) {
      out.push_back(std::to_string(p.speaker) + "|" + plat::Utf8ToCp932(p.lines[0].c_str()));
    }
  }
  return out;
}
const std::vector<std::string> kOpening = {"room", "hill", "shake", "memory", "evening"};
std::vector<std::string> ForestPages(bool won, int hits) {
  std::vector<std::string> blocks = kOpening;
  blocks.push_back("forest");
  for (int i = 0; i < hits; ++i) blocks.push_back("battle hit");
  for (const char* b : {won ? "forest won" : "forest lost", "night", "night forest", "wish"}) blocks.push_back(b);
  return PagesOf(blocks);
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const Checkpoint* Find(const PlayRecord& run, const std::string& name) {
  for (const Checkpoint& c : run.checkpoints) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

class PlaythroughTest : public ::testing::Test {
 protected:
  PlaythroughTest() : golden_(DEMO_GOLDEN_FILE) {}
  void TearDown() override { golden_.Write(); }

  PlayRecord Play(const Plan& plan, const std::string& name, const std::vector<int>& draws) {
    int code = -1;
    PlayRecord run = PlayOnce(plan, name, &golden_, draws, &code);
    EXPECT_EQ(code, 0) << name;
    EXPECT_FALSE(run.timed_out) << name << ": the game stood still at " << run.last_state;
    EXPECT_TRUE(run.differing.empty())
        << name << ": the first checkpoint not as before is \"" << run.differing.front() << "\" ("
        << run.differing.size() << " in all: " << ::testing::PrintToString(run.differing) << ");\n" << kRegenerate;
    if (::testing::Test::HasFailure() || std::getenv("DEMO_TRACE") != nullptr) {
      std::string read;
      for (const std::string& p : run.pages) read += plat::Cp932ToUtf8(p) + "\n";
      std::fprintf(stderr, "%s read:\n%s", name.c_str(), read.c_str());
    }
    if (run.timed_out) {
      std::string seen;
      for (const Checkpoint& c : run.checkpoints) seen += c.name + " (mode " + std::to_string(c.mode) + "), ";
      ADD_FAILURE() << name << " went through " << seen;
    }
    return run;
  }
  // The flags as the game's own reader finds them in the flag files.
  static void ReadFlagFiles() {
    std::memset(g_ScenarioFlags, 0, sizeof g_ScenarioFlags);
    LoadFlags();
  }

  DemoFolder folder_;
  GoldenFrames golden_;
};

TEST_F(PlaythroughTest, TheForestWayWithTheMouseAloneWinsTheBattleThenTheExtrasShowWhatWasSeenAndQuitEnds) {
  ASSERT_TRUE(folder_.Fresh());
  Plan plan;
  plan.route = demo::kRouteForest;
  plan.actions = {1};
  plan.titles = {demo::kTitleStart, demo::kTitleExtras, demo::kTitleQuit};
  plan.backlog_at = 4;
  plan.backlog_voice_row = 3;  // the voice mark of ミナ's first line
  // After the staff roll, おまけ: the gallery's first picture in the viewer stepped to its end,
  // the scene list with the forest's scene replayed to its end and back at the list, from there
  // the music room with a track played, back to the title.
  static uint8_t first_cell = 0, forest_cell = 0;
  static int32_t track_playing = -1;
  static constexpr int kForestPlace = 1 * kListColumns + 4;  // row 1, column 4: flag 10's scene
  plan.steps = {
      ClickOn(GameMode::kGallery, "gallery", [] { return Centre(g_CgMenu->m_rects[0]); },
              [] { first_cell = g_ListCells[0]; }),
      ClickOn(GameMode::kViewerButtons, "viewer", [] { return plat::GamePoint{36, 34}; }),  // 画像保存
      ClickOn(GameMode::kMessageDialog, "screenshot told", [] { return Centre(g_MsgDlg->ButtonRect(0)); }),
      Repeated(ClickOn(GameMode::kViewerButtons, "", [] { return plat::GamePoint{36, 74}; })),  // 次へ
      ClickOn(GameMode::kGallery, "", [] { return Centre(g_CgMenu->m_rects[kListButtons + 1]); }),
      ClickOn(GameMode::kSceneReplay, "scene list", [] { return Centre(g_SceneMenu->m_rects[kForestPlace]); },
              [] { forest_cell = g_ListCells[1 + kListRows * 4]; }),
      ClickOn(GameMode::kSceneReplay, "scene list again", [] { return Centre(g_SceneMenu->m_rects[kListButtons + 2]); }),
      ClickOn(GameMode::kMusicRoom, "music room", [] { return Centre(g_BgmMenu->m_rects[0]); }),
      ClickOn(GameMode::kMusicRoom, "music room track", [] { return Centre(g_BgmMenu->m_rects[kListButtons + 3]); },
              [] { track_playing = g_BgmNo; }),
  };
  const PlayRecord run = Play(plan, "forest", kEvasions);

  std::vector<std::string> pages = ForestPages(true, 0);
  const size_t played = pages.size();
  for (const std::string& p : PagesOf({"forest", "forest won"})) pages.push_back(p);
  EXPECT_EQ(run.pages, pages) << "the forest's scene replayed from its start to its end";
  const Checkpoint* title = Find(run, "title 1");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->bgm, demo::kTitleMusic);
  const Checkpoint* first = Find(run, "page 2");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->speaker, 1);
  EXPECT_TRUE(first->window_open);
  EXPECT_TRUE(first->plate) << "the speaker's name plate";
  EXPECT_EQ(first->bgm, demo::kStoryMusic) << "the story's music goes on into its loop";
  EXPECT_TRUE(first->voice) << "ミナ's voice";
  const Checkpoint* sora = Find(run, "page 3");
  ASSERT_NE(sora, nullptr);
  EXPECT_EQ(sora->speaker, 2);
  EXPECT_TRUE(sora->voice) << "ソラ's voice: every speaker's voice is on";
  const Checkpoint* backlog = Find(run, "backlog");
  ASSERT_NE(backlog, nullptr) << "the wheel away from the player opens the backlog";
  EXPECT_EQ(backlog->mode, GameMode::kBacklog);
  const Checkpoint* replayed = Find(run, "backlog voice");
  ASSERT_NE(replayed, nullptr);
  EXPECT_EQ(replayed->mode, GameMode::kBacklog);
  EXPECT_EQ(replayed->backlog_voice, 3) << "the voice mark of the entry clicked";
  EXPECT_TRUE(replayed->voice) << "plays her line again";
  const Checkpoint* turn = Find(run, "battle turn 1");
  ASSERT_NE(turn, nullptr);
  EXPECT_TRUE(turn->hp_bar);
  EXPECT_EQ(turn->route, demo::kRouteForest);
  EXPECT_TRUE(turn->forest_flag);
  EXPECT_FALSE(turn->slope_flag);
  const Checkpoint* roll = Find(run, "staff roll");
  ASSERT_NE(roll, nullptr);
  EXPECT_EQ(roll->battle_result, 1) << "won";
  EXPECT_EQ(roll->bgm, demo::kEndingMusic);
  const Checkpoint* again = Find(run, "title 2");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->roll_flag);
  EXPECT_EQ(again->frame, title->frame) << "the same title menu";

  // The extras: the pictures seen open in the viewer, the scene of the forest way is unlocked in
  // the scene list (that of the slope is not), a track of the music room plays.
  EXPECT_NE(first_cell, kCellLocked) << "the first gallery picture was seen";
  ASSERT_NE(Find(run, "viewer"), nullptr);
  // The viewer's 画像保存: the picture as a BMP file below the game folder, read by the game's
  // own reader.
  std::vector<std::string> shots;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder_.game() + "/BMP", ec)) shots.push_back(e.path());
  ASSERT_EQ(shots.size(), 1u) << "one screenshot";
  std::ifstream in(shots[0], std::ios::binary);
  const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BmpView view;
  ASSERT_TRUE(ParseBmp(bmp.data(), bmp.size(), &view));
  EXPECT_EQ(view.width, 800);
  EXPECT_EQ(view.height, 600);
  EXPECT_EQ(forest_cell, demo::kForestFlag) << "the forest's scene";
  EXPECT_NE(Find(run, "scene list"), nullptr);
  // The scene replayed: its first pages as the story shows them, then the list again, with no
  // flag of the play changed.
  const Checkpoint* replay_first = Find(run, "page " + std::to_string(played + 1));
  ASSERT_NE(replay_first, nullptr);
  EXPECT_EQ(replay_first->speaker, 0) << "narration";
  EXPECT_EQ("0|" + replay_first->first_line, pages[played]);
  EXPECT_TRUE(replay_first->window_open);
  EXPECT_EQ(replay_first->bgm, demo::kBattleMusic);
  const Checkpoint* replay_kohaku = Find(run, "page " + std::to_string(played + 2));
  ASSERT_NE(replay_kohaku, nullptr);
  EXPECT_EQ(replay_kohaku->speaker, 3);
  EXPECT_EQ("3|" + replay_kohaku->first_line, pages[played + 1]);
  EXPECT_TRUE(replay_kohaku->voice);
  EXPECT_FALSE(replay_kohaku->slope_flag);
  const Checkpoint* back = Find(run, "scene list again");
  ASSERT_NE(back, nullptr) << "the scene's end comes back to the scene list";
  EXPECT_EQ(back->mode, GameMode::kSceneReplay);
  EXPECT_EQ(back->route, 0) << "the play's route is not taken up again";
  EXPECT_EQ(track_playing, 1) << "the music room's first track";
  EXPECT_EQ(run.titles_seen, 3) << "back at the title after the extras; 終了 ended the game";

  ReadFlagFiles();
  EXPECT_TRUE(ScenarioFlagSet(demo::kForestFlag));
  EXPECT_FALSE(ScenarioFlagSet(demo::kSlopeFlag));
  EXPECT_TRUE(ScenarioFlagSet(86)) << "the staff roll seen";
}

// The slope way read with the keys; after the staff roll its scene is replayed from the scene
// list, where a save and a quick save are asked for on its last two pages and refused; then a new
// game from the title, quit on its first page.
TEST_F(PlaythroughTest, TheSlopeWayWithTheKeysAloneGoesWithoutABattleAndAltEnterTogglesFullScreenThenItsSceneReplaysAsPlayedWithoutSaving) {
  ASSERT_TRUE(folder_.Fresh());
  std::vector<std::string> blocks = kOpening;
  for (const char* b : {"slope", "night", "night slope", "wish"}) blocks.push_back(b);
  const int played = static_cast<int>(PagesOf(blocks).size());
  const int slope_first = static_cast<int>(PagesOf(kOpening).size()) + 1;
  Plan plan;
  plan.keys = true;
  plan.route = demo::kRouteSlope;
  plan.titles = {demo::kTitleStart, demo::kTitleExtras, demo::kTitleStart};
  plan.full_screen_at = {5, 6};  // Alt+Enter: full screen, then back in a window
  plan.quit_after = played + 5;
  plan.commands_at = {{played + 3, kCmdSave}};
  plan.quick_save_at = played + 4;
  static std::vector<uint8_t> flags_before;
  static constexpr int kSlopePlace = 2 * kListColumns;  // row 2, column 0: flag 11's scene
  const std::string save = folder_.game() + "/SAVE/";
  plan.steps = {
      ClickOn(GameMode::kGallery, "", [] { return Centre(g_CgMenu->m_rects[kListButtons + 1]); }),
      ClickOn(GameMode::kSceneReplay, "scene list", [] { return Centre(g_SceneMenu->m_rects[kSlopePlace]); },
              [save] { flags_before = FileBytes(save + "f_data.flg"); }),
      ClickOn(GameMode::kSceneReplay, "scene list again", [] { return Centre(g_SceneMenu->m_rects[kListButtons + 3]); }),
  };
  const PlayRecord run = Play(plan, "slope", {});
  for (const char* name : {"page 4", "page 5", "page 6"}) ASSERT_NE(Find(run, name), nullptr) << name;
  EXPECT_FALSE(Find(run, "page 4")->full_screen);
  EXPECT_TRUE(Find(run, "page 5")->full_screen);
  EXPECT_FALSE(Find(run, "page 6")->full_screen) << "and back in a window";

  std::vector<std::string> pages = PagesOf(blocks);
  for (const std::string& p : PagesOf({"slope"})) pages.push_back(p);
  pages.push_back(pages[0]);
  EXPECT_EQ(run.pages, pages) << "the slope's scene replayed from its start to its end";
  EXPECT_EQ(Find(run, "battle turn 1"), nullptr);
  const Checkpoint* roll = Find(run, "staff roll");
  ASSERT_NE(roll, nullptr);
  EXPECT_EQ(roll->route, demo::kRouteSlope);
  EXPECT_EQ(roll->battle_result, 0);
  EXPECT_TRUE(roll->slope_flag);
  EXPECT_FALSE(roll->forest_flag);
  EXPECT_EQ(run.titles_seen, 3);

  // The replay shows the pages as play showed them (the two before the asks: an ask holds the
  // page on until the click mark shows), the story's music playing, and allows no saving or
  // loading; the asked-for save screen never opened and no quick save was written.
  for (int i = 0; i < 4; ++i) {
    const Checkpoint* play = Find(run, "page " + std::to_string(slope_first + i));
    const Checkpoint* again = Find(run, "page " + std::to_string(played + 1 + i));
    ASSERT_NE(play, nullptr);
    ASSERT_NE(again, nullptr);
    if (i < 2) {
      EXPECT_EQ(again->frame, play->frame) << "the slope's page " << i + 1;
    }
    EXPECT_EQ(again->bgm, demo::kStoryMusic);
    EXPECT_TRUE(play->saving && play->loading);
    EXPECT_FALSE(again->saving || again->loading);
  }
  const Checkpoint* back = Find(run, "scene list again");
  ASSERT_NE(back, nullptr) << "the scene's end comes back to the scene list";
  EXPECT_TRUE(back->saving && back->loading) << "allowed again";
  EXPECT_FALSE(std::filesystem::exists(save + "SaveData.QSV"));
  ASSERT_FALSE(flags_before.empty());
  EXPECT_EQ(FileBytes(save + "f_data.flg"), flags_before) << "no flag or picture marked by the replay";
  // Nor does the new game find anything the replay left: its first page is the first game's.
  const Checkpoint* first = Find(run, "page 1");
  const Checkpoint* again = Find(run, "page " + std::to_string(played + 5));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->frame, first->frame);
  EXPECT_TRUE(again->saving && again->loading);

  ReadFlagFiles();
  EXPECT_TRUE(ScenarioFlagSet(demo::kSlopeFlag));
  EXPECT_FALSE(ScenarioFlagSet(demo::kForestFlag));
}

TEST_F(PlaythroughTest, AQuickSaveBeforeTheBattleAQuitAndALoadInANewStartEndAsTheUnbrokenGame) {
  // The whole forest way with the battle lost, unbroken.
  ASSERT_TRUE(folder_.Fresh());
  Plan whole;
  whole.titles = {demo::kTitleStart, 0};
  const PlayRecord unbroken = Play(whole, "lost", kDraws);
  const std::vector<std::string> hit = PagesOf({"battle hit"});
  const int hits = static_cast<int>(std::count(unbroken.pages.begin(), unbroken.pages.end(), hit[0]));
  EXPECT_GE(hits, 2) << "every read move costs HP until none is left";
  const std::vector<std::string> pages = ForestPages(false, hits);
  EXPECT_EQ(unbroken.pages, pages);

  // Again from a fresh folder: a quick save on the page before the battle, two pages on, quit.
  ASSERT_TRUE(folder_.Fresh());
  const int before_battle = static_cast<int>(PagesOf(kOpening).size() + 4);
  Plan first;
  first.quick_save_at = before_battle;
  first.quit_after = before_battle + 1;
  const PlayRecord broken = Play(first, "saved", kDraws);
  EXPECT_EQ(IsQuickSaveHeaderValid(), 1) << "the quick-save file, read back";

  // A new start on what the quit left: a new game, then the quick load at its first page.
  ASSERT_TRUE(folder_.Use());
  Plan second;
  second.quick_load_first = true;
  second.titles = {demo::kTitleStart, 0};
  const PlayRecord loaded = Play(second, "loaded", kDraws);
  ASSERT_GE(loaded.pages.size(), 2u);
  const std::vector<std::string> rest(loaded.pages.begin() + 1, loaded.pages.end());
  EXPECT_EQ(rest, std::vector<std::string>(pages.begin() + before_battle - 1, pages.end()))
      << "the story goes on at the saved page";
  // From the battle on, the same frames as the unbroken game.
  for (const char* name : {"battle turn 1", "staff roll"}) {
    const Checkpoint* a = Find(unbroken, name);
    const Checkpoint* b = Find(loaded, name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(a->frame, b->frame) << name;
    EXPECT_EQ(a->battle_result, b->battle_result) << name;
  }
  EXPECT_EQ(Find(loaded, "staff roll")->battle_result, 2) << "lost";
}

// The settings from the title's 設定 (screen 1, screen 2, back to 1), the wheel's backlog changed
// into the rewind there; a new game in which the wheel now rewinds a page and the clicks replay
// it, the settings again from the game, the save screen in both layouts with a comment typed for
// its first slot; a quit. A new start on what it left: the rewind still chosen, つづきから at the
// title shows the slot with its comment, and loading it goes on at the saved page.
TEST_F(PlaythroughTest, SettingsChangedAtTheTitleHoldInPlayAndAfterARestartAndASlotSavedWithACommentLoadsFromTheTitle) {
  namespace cl = config_layout;
  namespace sl = save_load_layout;
  const auto common = [](int k) { return [k] { return Centre(sl::kCommonControls[k].rect); }; };
  ASSERT_TRUE(folder_.Fresh());
  static uint32_t backlog_in_game = 99;
  static std::string comment;
  Plan first;
  first.titles = {demo::kTitleSettings, demo::kTitleStart};
  first.backlog_at = 4;  // the wheel away from the player: now a rewind
  first.commands_at = {{6, kCmdConfig1}, {7, kCmdSave}};
  first.quit_after = 8;
  first.steps = {
      ClickOn(GameMode::kSettings1, "settings 1", [] { return Centre(cl::kRects1[40]); }),
      ClickOn(GameMode::kSettings2, "settings 2", [] { return Centre(cl::kRects2[58]); }),
      ClickOn(GameMode::kSettings1, "", [] { return Centre(cl::kRects1[9]); }),
      ClickOn(GameMode::kSettings1, "settings 1 rewind", [] { return Centre(cl::kRects1[42]); }),
      ClickOn(GameMode::kSettings1, "settings in game", [] { return Centre(cl::kRects1[40]); },
              [] { backlog_in_game = g_ConfigPage1->m_backlogType; }),
      ClickOn(GameMode::kSettings2, "settings 2 in game", [] { return Centre(cl::kRects2[61]); }),
      ClickOn(GameMode::kSaveScreen, "save list", common(sl::kGridLayout)),
      ClickOn(GameMode::kSaveScreen, "save grid", common(sl::kListLayout)),
      ClickOn(GameMode::kSaveScreen, "", [] { return Centre(sl::ListTextRect(0)); }),
      TypeOn(GameMode::kTextEntry, "", "丘の上で"),
      KeyOn(GameMode::kTextEntry, "text entry", plat::kVkReturn),
      ClickOn(GameMode::kSaveScreen, "saved", common(sl::kClose),
              [] { comment = g_SlotSummary[0].label; }),
  };
  const PlayRecord played = Play(first, "settings", {});
  EXPECT_EQ(g_OptBacklogType, 0) << "the rewind chosen";
  EXPECT_EQ(backlog_in_game, 0u) << "and shown so on the settings opened in the game";
  std::vector<std::string> pages = PagesOf(kOpening);
  pages.resize(7);
  pages.insert(pages.begin() + 3, pages[2]);  // the third page again: the rewind
  EXPECT_EQ(played.pages, pages);
  ASSERT_GE(played.checkpoints.size(), 8u);
  EXPECT_EQ(Find(played, "backlog"), nullptr) << "no backlog screen: the wheel rewinds";
  const Checkpoint* rewound = Find(played, "page 4");
  ASSERT_NE(rewound, nullptr);
  EXPECT_TRUE(rewound->replaying);
  EXPECT_FALSE(Find(played, "page 6")->replaying) << "the clicks replayed up to the newest page";
  EXPECT_EQ(comment, plat::Utf8ToCp932("丘の上で")) << "the slot's comment as the screen read it back";

  // A new start: the options file keeps the rewind; the load screen of つづきから.
  g_OptBacklogType = 1;
  static uint32_t backlog_after_restart = 99;
  static std::string listed;
  ASSERT_TRUE(folder_.Use());
  Plan second;
  second.titles = {demo::kTitleLoad, 0};
  second.quit_after = 1;
  second.steps = {
      ClickOn(GameMode::kLoadScreen, "load list", [] { return Centre(sl::ListThumbRect(0)); },
              [] {
                backlog_after_restart = static_cast<uint32_t>(g_OptBacklogType);
                listed = g_SlotSummary[0].label;
              }),
      ClickOn(GameMode::kLoadScreen, "", common(sl::kExecute)),
      ClickOn(GameMode::kMessageDialog, "load question", [] { return Centre(g_MsgDlg->ButtonRect(0)); }),
  };
  const PlayRecord loaded = Play(second, "continued", {});
  EXPECT_EQ(backlog_after_restart, 0u) << "read back from the options file";
  EXPECT_EQ(listed, comment);
  ASSERT_EQ(loaded.pages.size(), 1u);
  EXPECT_EQ(loaded.pages[0], played.pages[6]) << "the page the slot was saved on";
}

}  // namespace
