// Frames: the layer order, the full-screen panel, the character order, the active panel and the
// presents, seen through a draw log of pictures and layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx_test_support.h"
#include "shell/game_state.h"

namespace {

// Every hook and link appends here in call order, so comparing the whole vector checks both which
// layers were drawn and their sequence. A test that renders more than once clears it in between,
// or entries of the earlier frame would still match.
std::vector<std::string> g_log;
// Slot 0 answers for panel A, slot 1 for panel B and slot 2 for every other panel, the modal one
// included.
PanelRect g_panelRects[3];

// Panels and layers of the frame are stand-ins: their addresses say which is which.
char g_panelA, g_panelB, g_modal;
// Compares addresses only. g_BattleSel is read at the time of the call, so a panel is named
// "battle" only while that global points at it.
std::string PanelName(const void* p) {
  if (p == &g_panelA) return "A";
  if (p == &g_panelB) return "B";
  if (p == &g_modal) return "modal";
  if (p == g_BattleSel) return "battle";
  return "?";
}
// The result is an identity, not an object: a single char lies behind it, so it may be compared
// and passed on to the links but not read as a Panel.
Panel* AsPanel(char* p) { return reinterpret_cast<Panel*>(p); }

// Coordinates are cut to whole numbers and the colour is written in decimal: 0xFFFFFFFF appears as
// 4294967295 and 0x80FFFFFF as 2164260863.
void LogPicture(const char* name, float x, float y, uint32_t colour, float, float) {
  g_log.push_back(std::string("pic:") + name + "@" + std::to_string(int(x)) + "," +
                  std::to_string(int(y)) + "/" + std::to_string(colour));
}

// The lambdas capture nothing and reach the test only through the file's globals. They take focus
// and highlight as given, so an entry such as "panel:A(-1,0)" also shows which panel got the
// focus.
void InstallLinks() {
  g_FrameLinks.panel_draw = [](Panel* p, int focus, int highlight) {
    g_log.push_back("panel:" + PanelName(p) + "(" + std::to_string(focus) + "," +
                    std::to_string(highlight) + ")");
  };
  g_FrameLinks.panel_rect = [](const Panel* p) {
    if (static_cast<const void*>(p) == &g_panelA) return g_panelRects[0];
    if (static_cast<const void*>(p) == &g_panelB) return g_panelRects[1];
    return g_panelRects[2];
  };
  g_FrameLinks.battle_sel_draw = [](BattleSel*, int f, int h) {
    g_log.push_back("battle(" + std::to_string(f) + "," + std::to_string(h) + ")");
  };
  g_FrameLinks.screen_layer_draw = [](TextLayer*) { g_log.push_back("screen"); };
  g_FrameLinks.drop_list_draw = [](DropList*, int f, int h) {
    g_log.push_back("drop(" + std::to_string(f) + "," + std::to_string(h) + ")");
  };
  g_FrameLinks.hp_bar_draw = [](HpBar*) { g_log.push_back("hp"); };
  g_FrameLinks.msg_layer_draw = [](MsgLayer*) { g_log.push_back("msg"); };
  g_FrameLinks.msg_plate_drawn = [](const MsgLayer*) { return false; };
  g_FrameLinks.show_speaker_name = [](int32_t s) { g_log.push_back("plate" + std::to_string(s)); };
  g_FrameLinks.next_click_frame = [](MsgLayer*) { g_log.push_back("click"); };
}

// One byte for each remaining layer object, there only to give it a distinct address that is not
// null. Whatever draws these layers must go through g_FrameLinks.
char g_screenLayerObj, g_dropObj, g_hpObj, g_battleObj;

class FrameTest : public ::testing::Test {
 protected:
  // The globals come before MakeEngine, which takes the screen size from them. A failed ASSERT
  // here skips the test body, but TearDown still runs.
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    engine_ = gfxtest::MakeEngine();
    g_log.clear();
    g_PictureDrawHook = LogPicture;
    InstallLinks();
    g_ScreenLayer = reinterpret_cast<TextLayer*>(&g_screenLayerObj);
    g_HpBar = reinterpret_cast<HpBar*>(&g_hpObj);
    g_DropList = nullptr;
    g_BattleSel = nullptr;
    g_PendingNamePlate = 0;
    g_WaitReason = WaitReason::kClickWait;
    // Smaller than the 800 x 600 game, so a panel does not hide the scene unless a test changes
    // its rectangle.
    for (PanelRect& r : g_panelRects) r = {100, 100, 200, 100};
    // A scene: background, two characters, an overlay.
    const auto bg = gfxtest::Picture(800, 600, 0x204060);
    ASSERT_TRUE(engine_->m_sceneA.bg->CreateNamed(g_Device, "BG", bg.data(), bg.size()));
    engine_->m_sceneA.bg->SetColor(0xFFFFFFFF);
    const auto ch = gfxtest::Picture(100, 200, 0xC08040, true);
    // Each character gets its own x (CH0 at 100, CH1 at 200, CH2 at 300), so a log entry shows
    // whose position was used. Draw keys are left to the tests.
    for (int i = 0; i < 3; ++i) {
      OrderedSprite* s = engine_->m_sceneA.ch[i];
      const std::string name = "CH" + std::to_string(i);
      ASSERT_TRUE(s->Create(g_Device, name.c_str(), ch.data(), ch.size(), 100 * (i + 1), 50, 0, 0));
      s->SetColor(0xFFFFFFFF);
    }
    const auto ov = gfxtest::Picture(800, 100, 0x000000, true);
    ASSERT_TRUE(engine_->m_overlay.CreateNamedMasked(g_Device, "OV", ov.data(), ov.size()));
    engine_->m_overlay.SetColor(0x80FFFFFF);
  }
  // The hook and links go first, so nothing is logged while the engine is torn down, and g_Gfx is
  // cleared before the engine it points at is destroyed.
  void TearDown() override {
    g_PictureDrawHook = nullptr;
    g_FrameLinks = {};
    g_ScreenLayer = nullptr;
    g_HpBar = nullptr;
    g_DropList = nullptr;
    g_BattleSel = nullptr;
    g_WaitReason = WaitReason::kNone;
    g_Gfx = nullptr;
    engine_.reset();
    std::filesystem::remove_all(folder_);
  }
  // Matches the start of an entry, since rfind from position 0 can succeed only there. "pic:BG"
  // therefore finds "pic:BG@0,0/4294967295", and "plate" finds a plate of any number.
  bool Logged(const std::string& e) const {
    for (const auto& s : g_log) if (s.rfind(e, 0) == 0) return true;
    return false;
  }
  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
};

// Characters are drawn from the highest key to the lowest: keys 3, 1 and 2 for slots 0, 1 and 2
// give CH0, CH2, CH1. The pending name plate is drawn once and its number goes back to 0.
TEST_F(FrameTest, NormalFrameDrawsEveryLayerInOrder) {
  engine_->m_sceneA.ch[0]->m_key = 3;
  engine_->m_sceneA.ch[1]->m_key = 1;
  engine_->m_sceneA.ch[2]->m_key = 2;
  engine_->m_modalPanel = AsPanel(&g_modal);
  engine_->SetActivePanel(AsPanel(&g_panelA));
  g_DropList = reinterpret_cast<DropList*>(&g_dropObj);
  g_PendingNamePlate = 7;
  engine_->RenderFrame();
  const std::vector<std::string> want = {
      "pic:BG@0,0/4294967295", "pic:CH0@100,50/4294967295", "pic:CH2@300,50/4294967295",
      "pic:CH1@200,50/4294967295", "pic:OV@0,0/2164260863", "plate7", "msg", "panel:A(-1,0)",
      "screen", "panel:modal(-1,0)", "drop(-1,0)", "hp", "click"};
  EXPECT_EQ(g_log, want);
  EXPECT_EQ(g_PendingNamePlate, 0);
}

// The rectangle must match the game area exactly. One pixel less in width or height, or a shift of
// x to 1, keeps the scene, message, HP bar and click icon. The panel and the screen layer are
// drawn either way.
TEST_F(FrameTest, GameSizedPanelHidesTheSceneOnePixelLessDoesNot) {
  struct Case {
    PanelRect rect;
    bool fullScreenPath;
  };
  const Case cases[] = {
      {{0, 0, 800, 600}, true},
      {{0, 0, 799, 600}, false},
      {{0, 0, 800, 599}, false},
      {{1, 0, 800, 600}, false},
  };
  // Without a key the character would be missing on both paths, and the CH0 check below would fail
  // for the smaller panels.
  engine_->m_sceneA.ch[0]->m_key = 1;
  engine_->SetActivePanel(AsPanel(&g_panelA));
  for (const Case& c : cases) {
    g_log.clear();
    g_panelRects[0] = c.rect;
    engine_->RenderFrame();
    SCOPED_TRACE(c.rect.w);
    EXPECT_EQ(Logged("pic:BG"), !c.fullScreenPath);
    EXPECT_EQ(Logged("pic:CH0"), !c.fullScreenPath);
    EXPECT_EQ(Logged("pic:OV"), !c.fullScreenPath);
    EXPECT_EQ(Logged("msg"), !c.fullScreenPath);
    EXPECT_EQ(Logged("hp"), !c.fullScreenPath);
    EXPECT_EQ(Logged("click"), !c.fullScreenPath);
    EXPECT_TRUE(Logged("panel:A(-1,0)"));
    EXPECT_TRUE(Logged("screen"));
  }
}

// The list holds slot numbers and the return value says how many are filled, so list[2] is not
// looked at here. Equal keys must keep slot order, or overlapping characters could change places.
TEST_F(FrameTest, EqualKeysDrawInSlotOrderAndKeyZeroNever) {
  engine_->m_sceneA.ch[0]->m_key = 0;
  engine_->m_sceneA.ch[1]->m_key = 5;
  engine_->m_sceneA.ch[2]->m_key = 5;
  int32_t list[3];
  ASSERT_EQ(engine_->ListVisibleCharsA(list), 2);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[1], 2);
  engine_->RenderFrame();
  EXPECT_FALSE(Logged("pic:CH0"));
  std::vector<std::string> chars;
  // The first seven characters, such as "pic:CH1", drop the position and colour, leaving just the
  // order.
  for (const auto& s : g_log) if (s.rfind("pic:CH", 0) == 0) chars.push_back(s.substr(0, 7));
  EXPECT_EQ(chars, (std::vector<std::string>{"pic:CH1", "pic:CH2"}));
}

// Unlike set A, where key 0 hides a character, set B lists a slot once its picture has a name.
// Slot 1 has none and is left out; slot 0 with key 1 comes before slot 2 with key 0.
TEST_F(FrameTest, ListOfSetBGoesByNameAndSortsByKey) {
  const auto ch = gfxtest::Picture(10, 10, 0x808080, true);
  engine_->m_sceneB.ch[0]->Create(g_Device, "B0", ch.data(), ch.size(), 0, 0, 0, 0);
  engine_->m_sceneB.ch[2]->Create(g_Device, "B2", ch.data(), ch.size(), 0, 0, 0, 0);
  engine_->m_sceneB.ch[0]->m_key = 1;
  engine_->m_sceneB.ch[2]->m_key = 0;  // named: listed even with key 0
  int32_t list[3];
  ASSERT_EQ(engine_->ListVisibleCharsB(list), 2);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[1], 2);
}

// Setting a panel returns the one active before. Passing null instead brings back the remembered
// panel and returns that one: after A then B, the first null gives A, and the second finds nothing
// left and leaves no active panel.
TEST_F(FrameTest, SetActivePanelRestoresThePreviousOnce) {
  Panel* a = AsPanel(&g_panelA);
  Panel* b = AsPanel(&g_panelB);
  EXPECT_EQ(engine_->SetActivePanel(a), nullptr);
  EXPECT_EQ(engine_->SetActivePanel(a), a);  // the same panel: unchanged
  EXPECT_EQ(engine_->SetActivePanel(b), a);
  EXPECT_EQ(engine_->IsActivePanel(b), 1);
  EXPECT_EQ(engine_->SetActivePanel(nullptr), a);
  EXPECT_EQ(engine_->IsActivePanel(a), 1);
  EXPECT_EQ(engine_->SetActivePanel(nullptr), nullptr);
  EXPECT_EQ(engine_->m_activePanel, nullptr);
}

// Focus and highlight reach only the panel passed in; the others are drawn with -1 and 0.
TEST_F(FrameTest, FocusedRenderOmitsTheScreenLayerAndTheClickIcon) {
  engine_->SetActivePanel(AsPanel(&g_panelA));
  engine_->m_modalPanel = AsPanel(&g_modal);
  g_DropList = reinterpret_cast<DropList*>(&g_dropObj);
  engine_->RenderFrameFocused(AsPanel(&g_modal), 2, 1);
  EXPECT_TRUE(Logged("panel:A(-1,0)"));
  EXPECT_TRUE(Logged("panel:modal(2,1)"));
  EXPECT_TRUE(Logged("drop(-1,0)"));
  EXPECT_TRUE(Logged("hp"));
  EXPECT_FALSE(Logged("screen"));
  EXPECT_FALSE(Logged("click"));

  // The full-screen path of the focused render keeps the screen layer and focuses any panel.
  g_log.clear();
  // Panel A now covers the game, so the exact list below also proves that the scene, message and
  // HP bar are gone while the modal panel and drop list remain.
  g_panelRects[0] = {0, 0, 800, 600};
  engine_->RenderFrameFocused(AsPanel(&g_panelA), 4, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"panel:A(4,0)", "screen", "panel:modal(-1,0)",
                                             "drop(-1,0)"}));
}

// The same address serves as battle selection and as active panel, which is how the two are
// recognised as one. The plate number must stay 3, so that the plate is not lost while the battle
// panel is up.
TEST_F(FrameTest, BattlePanelKeepsTheMessageWindowAndPlateAway) {
  g_BattleSel = reinterpret_cast<BattleSel*>(&g_battleObj);
  engine_->SetActivePanel(reinterpret_cast<Panel*>(&g_battleObj));
  g_PendingNamePlate = 3;
  engine_->RenderFrame();
  EXPECT_FALSE(Logged("msg"));
  EXPECT_FALSE(Logged("plate"));
  EXPECT_EQ(g_PendingNamePlate, 3);
  EXPECT_TRUE(Logged("battle(-1,0)"));
  // Focused on another panel, the battle panel is drawn as a plain panel.
  g_log.clear();
  engine_->RenderFrameFocused(AsPanel(&g_panelB), 1, 1);
  EXPECT_TRUE(Logged("panel:battle(-1,0)"));
}

// The logical count rises by one per windowed frame and by two per full-screen frame, hence 1, 3,
// 5 over three frames, while the device counts three. An even step per full-screen frame leaves
// the parity at 0.
TEST_F(FrameTest, PresentsOnceInAWindowAndTwiceInFullScreen) {
  const uint64_t devicePresents = g_Device->PresentCount();
  engine_->RenderFrame();
  EXPECT_EQ(engine_->m_logicalPresents, 1u);
  g_FullScreen = 1;
  engine_->ResetDevice(0);  // the switch resets the device, and with it the parity
  engine_->RenderFrame();
  EXPECT_EQ(engine_->m_logicalPresents, 3u);
  engine_->RenderFrame();
  EXPECT_EQ(engine_->m_logicalPresents, 5u);
  EXPECT_EQ(g_PresentParity, 0);
  EXPECT_EQ(g_Device->PresentCount(), devicePresents + 3);  // the device itself shows each once
  g_FullScreen = 0;
}

// RenderFrame opens and closes a frame of its own, so inside an outer BeginFrame its end must not
// present. Only the EndFrame that closes the outermost level does.
TEST_F(FrameTest, NestedFramesPresentOnlyAtTheOuterEnd) {
  const uint64_t before = g_Device->PresentCount();
  ASSERT_EQ(GfxEngine::BeginFrame(), 1);
  engine_->RenderFrame();  // drawn inside the outer frame
  EXPECT_EQ(g_Device->PresentCount(), before);
  engine_->EndFrame();
  EXPECT_EQ(g_Device->PresentCount(), before + 1);
  engine_->EndFrame();  // unbalanced: nothing
  EXPECT_EQ(g_Device->PresentCount(), before + 1);
}

TEST_F(FrameTest, InvalidateRendersOnlyForMinusOne) {
  const uint64_t before = g_Device->PresentCount();
  engine_->Invalidate(0, 0, nullptr);
  EXPECT_EQ(g_Device->PresentCount(), before);
  engine_->Invalidate(-1, 0, nullptr);
  EXPECT_EQ(g_Device->PresentCount(), before + 1);
}

TEST_F(FrameTest, CapturedFrameShowsTheSceneUnscaledInFullScreen) {
  // Full screen on a larger display: the back buffer stays the game size, drawn unscaled.
  g_FullScreen = 1;
  g_DisplayWidth = 1024;
  g_DisplayHeight = 768;
  engine_->ResetDevice(0);
  // The overlay lies over the top 100 rows, including the pixel read below. Colour 0 makes it
  // fully transparent, so the background's own bytes are seen.
  engine_->m_overlay.SetColor(0);
  engine_->RenderFrame();
  EXPECT_EQ(g_LetterboxX, 0);
  EXPECT_EQ(g_LetterboxY, 0);
  ASSERT_EQ(g_Device->LastCapturedWidth(), 800);
  const auto& f = g_Device->LastCapturedFrame();
  // The background's top-left pixel: B 0x60, G 0x40, R 0x20.
  EXPECT_EQ(f[0], 0x60);
  EXPECT_EQ(f[1], 0x40);
  EXPECT_EQ(f[2], 0x20);
  EXPECT_EQ(g_Device->Fit(), plat::GpuFit::Native);
  // Takes effect with the next frame, without another device reset.
  g_StretchDraw = 1;
  engine_->RenderFrame();
  EXPECT_EQ(g_Device->Fit(), plat::GpuFit::Letterbox);
  g_FullScreen = 0;
}

// The log holds exactly one entry, so no other layer is drawn along with the background.
TEST_F(FrameTest, DrawBackgroundAtMovesAndDraws) {
  engine_->DrawBackgroundAt(-10, 20);
  EXPECT_EQ(g_log, (std::vector<std::string>{"pic:BG@-10,20/4294967295"}));
  engine_->ClearOverlay();
  EXPECT_EQ(engine_->m_overlay.m_colour, 0u);
  EXPECT_EQ(engine_->m_overlay.name[0], '\0');
}

// All five values differ, so a swap between two fields would show.
TEST_F(FrameTest, TextStyleRoundTrip) {
  engine_->SetTextStyle(1, 24, 700, 0x00FF00, 0x000010);
  TextRecord r;
  engine_->GetTextStyle(&r);
  EXPECT_EQ(r.fontIndex, 1);
  EXPECT_EQ(r.fontSize, 24);
  EXPECT_EQ(r.weight, 700);
  EXPECT_EQ(r.colour, 0x00FF00u);
  EXPECT_EQ(r.shadowColour, 0x000010u);
  EXPECT_EQ(engine_->GetTextColor(), 0x00FF00u);
}

}  // namespace
