// The extras menus on a headless engine: the list pages' controls, thumbnails and page numbers,
// paging through the window procedure with its transitions on the virtual clock, and the music
// room.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamekit/extras_art.h"
#include "graphics/effect_loop.h"
#include "graphics/effects_test_support.h"
#include "graphics/scene_test_support.h"
#include "graphics/sprite_base.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/flags.h"
#include "save/options.h"
#include "screens/extra_menu.h"
#include "script/cmd_screens.h"
#include "ui/panel.h"
#include "script/command.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/menu_strings.h"
#include "shell/startup.h"
#include "shell/utilities.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"
#include "support/run_messages.h"

namespace {

namespace hl = plat::headless;

// The layout words of the tests: cells 120 x 90 from (40, 40), 150 and 110 apart.
constexpr int32_t kX0 = 40, kY0 = 40, kW = 120, kH = 90, kSx = 150, kSy = 110;
constexpr int32_t kSceneOffset = 0, kGalleryOffset = 0;

struct Draw {
  std::string leaf;
  float x;
  uint32_t colour;
  uint64_t at;
};
std::vector<Draw>& Draws() {
  static std::vector<Draw> draws;
  return draws;
}
void RecordDraw(const char* name, float x, float, uint32_t colour, float, float) {
  const char* slash = std::strrchr(name, '\\');
  Draws().push_back({slash != nullptr ? slash + 1 : name, x, colour, plat::NowMs64()});
}
std::vector<int> g_resumes;

class ExtrasMenusTest : public ::testing::Test, public scenetest::SceneHarness {
 protected:
  void SetUp() override {
    hl::Reset(1000);
    ResetWindowState();
    if (!plat::MainWindowExists()) plat::CreateMainWindow("test", 800, 600, 0, 0);
    plat::SetWindowProc(plat::kMainWindow, WndProc);
    g_MainWnd = plat::kMainWindow;
    g_Running = 1;
    g_Busy = 0;
    g_LastScriptTime = 0;  // the script ran before the clicks: they count
    InstallPanelLinks();
    StartScene();
    ASSERT_TRUE(gamekit::WriteExtrasPictures(folder_));
    plat::ClearDirectoryCache();
    const int32_t words[kGalleryLayoutWords] = {kX0, kY0, kW, kH, kSx, kSy, kSceneOffset,
                                               kGalleryOffset};
    std::memcpy(g_GalleryLayout, words, sizeof(words));
    BuildGalleryStart();
    std::memset(g_CgSeen, 0, sizeof(g_CgSeen));
    std::memset(g_ScenarioFlags, 0, sizeof(g_ScenarioFlags));
    g_ScenarioFlagCount = kScenarioFlagRoom;
    g_ChkNameCount = kGalleryPictureTotal;
    // Gallery pages 1 to 3 of 20 groups each.
    for (auto& group : g_GalleryRowCounts) std::memset(group, 5, sizeof(group));
    for (int k = 0; k < kListRows; ++k) g_GalleryCounts[k] = uint8_t(20 * k);
    g_EffectSpeed = 40;
    g_WindowActive = 1;
    g_EffectState = 0;
    g_GameMode = GameMode::kReading;
    g_Result = 0;
    g_MenuVarIndex = 12;
    ScriptSetVar(12, 0);
    InstallExtrasLinks();
    g_resumes.clear();
    saved_resume_ = g_ScriptResume;
    g_ScriptResume = [](int tag) { g_resumes.push_back(tag); };
    Draws().clear();
    g_PictureDrawHook = RecordDraw;
  }
  void TearDown() override {
    g_PictureDrawHook = nullptr;
    DeleteExtrasMenus();
    g_ScriptResume = saved_resume_;
    g_InputLinks = InputLinks{};
    g_EffectState = 0;
    g_GameMode = GameMode::kReading;
    StopScene();
    plat::SetWindowProc(plat::kMainWindow, nullptr);
  }
  // Runs the window's messages until the virtual clock reaches t.
  static void RunUntil(uint64_t t) { testsupport::RunMessagesUntil(t); }
  static void Seen(int group) { g_CgSeen[g_GalleryStart[group]] = 1; }
  // The gallery open on the page, as the script opens it.
  void OpenGallery(int32_t page) {
    g_CgMenu = new CgMenu(page);
    g_Gfx->SetActivePanel(g_CgMenu);
    g_GameMode = GameMode::kGallery;
    g_Gfx->RenderFrame();
  }
  static ControlRect Rect(const Panel& p, int i) {
    const ControlSlot* s = p.Slot(i);
    return s != nullptr ? ControlRect{s->x, s->y, s->w, s->h} : ControlRect{-1, -1, -1, -1};
  }
  static bool Sized(const Panel& p, int i) { return Rect(p, i).w > 0 && Rect(p, i).h > 0; }
  // Frames of the panel's background since the log was cleared, and their x.
  static std::vector<Draw> PageDraws(const char* leaf) {
    std::vector<Draw> r;
    for (const Draw& d : Draws()) {
      if (d.leaf == leaf) r.push_back(d);
    }
    return r;
  }

  void (*saved_resume_)(int) = nullptr;
};

// ---- Layout ----

TEST_F(ExtrasMenusTest, ShownCellsGetTheirRectanglesAndThumbnailsLockedOnesThePlaceholder) {
  Seen(0);
  Seen(7);  // row 1, column 2
  OpenGallery(1);
  const CgMenu& m = *g_CgMenu;
  struct Row {
    int r, c;
    bool shown;
  } rows[] = {{0, 0, true}, {1, 2, true}, {0, 1, false}, {3, 4, false}};
  for (const Row& row : rows) {
    const int i = row.r * kListColumns + row.c;
    const ControlRect want = {kX0 + row.c * kSx, kY0 + row.r * kSy, kW, kH};
    if (row.shown) {
      EXPECT_EQ(Rect(m, i).x, want.x) << i;
      EXPECT_EQ(Rect(m, i).y, want.y) << i;
      EXPECT_EQ(Rect(m, i).w, kW) << i;
    } else {
      EXPECT_FALSE(Sized(m, i)) << "a locked cell cannot be clicked: " << i;
    }
    // The frame: a shown cell shows its cut of the page picture, a locked one the placeholder.
    const uint32_t centre = Pixel(want.x + kW / 2, want.y + kH / 2);
    if (row.shown) {
      EXPECT_EQ(centre, 0xF0E0A0u) << "the thumbnail's disc: " << i;
    } else {
      EXPECT_EQ(Pixel(want.x + 100, want.y + 60), 0x303030u) << "the placeholder: " << i;
    }
  }
  EXPECT_FALSE(Sized(m, 24)) << "the gallery's own list button";
  EXPECT_TRUE(Sized(m, 25));
  EXPECT_EQ(Rect(m, 20).x, 60);
  EXPECT_EQ(Rect(m, 27).y, 552);

  // The scene list: its own button is the other one, its cells follow the scenario flags.
  g_ScenarioFlags[2] = ScenarioCarrierBit(2);  // scene 3
  g_SceneMenu = new SceneMenu(1);
  EXPECT_TRUE(Sized(*g_SceneMenu, 24));
  EXPECT_FALSE(Sized(*g_SceneMenu, 25));
  EXPECT_TRUE(Sized(*g_SceneMenu, 2));
  EXPECT_FALSE(Sized(*g_SceneMenu, 3));
  EXPECT_EQ(g_ListKind, 1);
}

TEST_F(ExtrasMenusTest, ThePageNumbersStandOverTheShownCellsOnly) {
  Seen(0);
  g_CgSeen[g_GalleryStart[0] + 3] = 1;  // 2 of group 0's 8
  OpenGallery(1);
  TextLayer& layer = *g_CgMenu->m_textLayer;
  ASSERT_TRUE(layer.Visible());
  auto inked = [&](int32_t x0, int32_t y0) {
    int n = 0;
    for (int32_t y = y0; y < y0 + 20; ++y) {
      for (int32_t x = x0; x < x0 + 60; ++x) n += layer.PixelA(x, y)[3] != 0;
    }
    return n;
  };
  EXPECT_GT(inked(kX0 + 2, kY0 + 2), 0) << "\" 2/ 8\" over cell (0, 0)";
  EXPECT_EQ(inked(kX0 + kSx + 2, kY0 + 2), 0) << "nothing over a locked cell";

  // A page change leaves the layer, planes and textures, as the new page opened afresh has it:
  // none of the old numbers stays, over a cell now locked or anywhere else.
  Seen(21);
  g_EffectSpeed = 0;
  g_CgMenu->ChangePage(2, 1);
  EXPECT_EQ(inked(kX0 + 2, kY0 + 2), 0) << "page 2's cell (0, 0) is locked";
  auto contents = [](TextLayer& l) {
    std::vector<uint32_t> v(l.PlaneA(), l.PlaneA() + l.PlaneBytes());
    v.insert(v.end(), l.PlaneB(), l.PlaneB() + l.PlaneBytes());
    for (const plat::GpuTexture* t : {l.TextureA(), l.TextureB()}) {
      if (t != nullptr) v.insert(v.end(), t->Pixels(), t->Pixels() + t->Width() * t->Height());
    }
    return v;
  };
  const std::vector<uint32_t> changed = contents(layer);
  DeleteExtrasMenus();
  OpenGallery(2);
  EXPECT_TRUE(contents(*g_CgMenu->m_textLayer) == changed);
}

// ---- Paging ----

TEST_F(ExtrasMenusTest, PageButtonsTurnPagesWithASlideOfSixteenStepsThroughTheWindow) {
  OpenGallery(1);
  struct Row {
    const char* what;
    int32_t x, y;  // the button
    int32_t page;  // after it
    float first_x;  // the new page's first step (-1e9: no change)
  } rows[] = {
      {"previous from the first: the last", 110, 490, 4, -800.0f},
      {"next from the last: the first", 335, 490, 1, 800.0f},
      {"first on the first: nothing", 70, 490, 1, -1e9f},
      {"last", 370, 490, 4, 800.0f},
  };
  uint64_t t = plat::NowMs64() + 100;
  for (const Row& r : rows) {
    Draws().clear();
    const uint64_t start = t;
    hl::Click(t, r.x, r.y);
    t += 1000;
    RunUntil(t);
    EXPECT_EQ(g_ListPage, r.page) << r.what;
    EXPECT_EQ(ScriptGetVar(12), r.page) << r.what << ": the page variable";
    EXPECT_EQ(g_EffectState, 0) << r.what;
    EXPECT_TRUE(g_resumes.empty()) << r.what;
    // The slide's steps: the new page drawn away from its place.
    std::vector<Draw> steps;
    for (const Draw& d : PageDraws("MENUCG00")) {
      if (d.x != 0) steps.push_back(d);
    }
    if (r.first_x < -1e8f) {
      EXPECT_TRUE(steps.empty()) << r.what;
      continue;
    }
    EXPECT_EQ(g_Result, 0) << r.what;
    ASSERT_EQ(steps.size(), 16u) << r.what;
    EXPECT_FLOAT_EQ(steps[0].x, r.first_x) << r.what;
    EXPECT_FLOAT_EQ(steps[8].x, r.first_x / 2) << r.what;
    // Each step waits (OVERLAP + 1) / 2 ms first.
    EXPECT_EQ(steps[0].at, start + 20) << r.what;
    EXPECT_EQ(steps[15].at - steps[0].at, 15u * 20) << r.what;
  }
}

TEST_F(ExtrasMenusTest, NoStepsWithoutOverlapOrAnActiveWindowAndEveryEffectEndsAtStateZero) {
  OpenGallery(1);
  for (int effect = 0; effect < 4; ++effect) {
    for (int setting = 0; setting < 3; ++setting) {
      g_EffectSpeed = setting == 1 ? 0 : 40;
      g_WindowActive = setting == 2 ? 0 : 1;
      Draws().clear();
      const uint64_t t0 = plat::NowMs64();
      g_CgMenu->PageTransition(effect);
      const size_t steps = PageDraws("MENUCG00").size();
      EXPECT_EQ(g_EffectState, 0) << effect << " " << setting;
      if (setting == 0) {
        EXPECT_GE(steps, 16u) << effect;
        EXPECT_EQ(plat::NowMs64() - t0, 16u * 20) << effect;
      } else {
        EXPECT_LE(steps, 2u) << effect << " " << setting << ": the end at once";
        EXPECT_EQ(plat::NowMs64(), t0) << effect << " " << setting;
      }
    }
  }
  // The fade to black: 0xFF000000 down to 0x0F000000, then 0xFF000000.
  g_EffectSpeed = 40;
  g_WindowActive = 1;
  Draws().clear();
  g_CgMenu->PageTransition(3);
  const auto all = PageDraws("MENUCG00");
  ASSERT_GE(all.size(), 17u);
  const std::vector<Draw> fade(all.end() - 17, all.end());
  EXPECT_EQ(fade[0].colour, 0xFF000000u);
  EXPECT_EQ(fade[1].colour, 0xEF000000u);
  EXPECT_EQ(fade[15].colour, 0x0F000000u);
  EXPECT_EQ(fade[16].colour, 0xFF000000u);
}

TEST_F(ExtrasMenusTest, ACellResumesTheScriptWithItsNumber) {
  Seen(6);  // row 1, column 1: control 6
  OpenGallery(1);
  hl::Click(plat::NowMs64() + 100, kX0 + kSx + 10, kY0 + kSy + 10);
  RunUntil(plat::NowMs64() + 500);
  EXPECT_EQ(g_Result, 7);
  ASSERT_EQ(g_resumes.size(), 1u);
  hl::Click(plat::NowMs64() + 100, kX0 + 2 * kSx + 10, kY0 + 10);  // locked
  RunUntil(plat::NowMs64() + 500);
  EXPECT_EQ(g_resumes.size(), 1u) << "a locked cell is not a control";
}

// ---- The music room ----

TEST_F(ExtrasMenusTest, ATrackPlaysEndlesslyAndStaysLitAReClickStaysAButtonLeaves) {
  effecttest::RecordedSound sound;
  g_BgmMenu = new BgmMenu();
  g_Gfx->SetActivePanel(g_BgmMenu);
  g_GameMode = GameMode::kMusicRoom;
  struct Row {
    const char* what;
    int32_t x, y;
    int result;    // of Click
    int selected;  // after it
  } rows[] = {
      {"track 3 (left column, row 2)", 200, 60 + 2 * 28 + 5, 0, 2},
      {"the same track again", 200, 60 + 2 * 28 + 5, 0, 2},
      {"track 14 (right column, row 1)", 500, 60 + 28 + 5, 0, 13},
      {"a removed track's place", 500, 60 + 7 * 28 + 5, 0, 13},
      {"the return button", 600, 560, 27, 13},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(g_BgmMenu->Click(r.x, r.y), r.result) << r.what;
    EXPECT_EQ(g_BgmMenu->m_selected, r.selected) << r.what;
    EXPECT_EQ(g_BgmMenu->GetControlValue(r.selected), 1) << r.what;
  }
  EXPECT_EQ(g_BgmNo, 14);
  EXPECT_EQ(g_BgmLoops, 255);
  g_BgmMenu->ReleaseControls();
  g_BgmMenu->Layout();
  EXPECT_EQ(g_BgmMenu->GetControlValue(13), 1) << "the selection survives the rebuild";
  EXPECT_EQ(g_BgmMenu->GetControlValue(2), 0);
  EXPECT_FALSE(Sized(*g_BgmMenu, 26)) << "the third button has no size";

  // Through the window: a re-click stays in the room, a button leaves with the music stopped.
  hl::Click(plat::NowMs64() + 100, 500, 60 + 28 + 5);
  RunUntil(plat::NowMs64() + 500);
  EXPECT_TRUE(g_resumes.empty());
  hl::Click(plat::NowMs64() + 100, 600, 488);
  RunUntil(plat::NowMs64() + 500);
  EXPECT_EQ(g_Result, 25);
  EXPECT_EQ(g_resumes.size(), 1u);
}

}  // namespace
