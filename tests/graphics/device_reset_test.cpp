// The device reset: the release and rebuild of the open screens in their fixed order, when the
// device is reset at all, the activation of a live device, a refused reset and its retry, the
// scene and the message window kept across it, and the empty scene of ResetScene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/window_pictures.h"
#include "graphics/device_reset.h"
#include "graphics/gfx_test_support.h"
#include "graphics/scene_pictures.h"
#include "script/interpreter.h"
#include "script/message_state.h"
#include "script/scene_layers.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "text/waku_bar.h"
#include "ui/panel.h"

namespace {

// The hooks and bar functions below append here in the order they are called. Tests compare the
// whole list, so a missing, repeated or misplaced call fails them.
std::vector<std::string> g_log;
void Note(const std::string& s) { g_log.push_back(s); }

// The button bar as the reset sees it: a panel of its own behind an opaque handle.
Panel* g_barPanel = nullptr;
// Just the address is used, as a value to compare and pass around. No WakuBar exists behind it, so
// the handle must not be read through.
WakuBar* const kBar = reinterpret_cast<WakuBar*>(&g_barPanel);

}  // namespace

// The bar's operations (their owner is not in the tree): recorded.
Panel* WakuBarPanel(WakuBar* bar) { return bar == kBar ? g_barPanel : nullptr; }
void WakuBarShow(WakuBar*, int on) { Note("bar show " + std::to_string(on)); }
// Making a bar hands out the same handle each time, and the log entry is what tells a test that a
// new one was asked for.
WakuBar* WakuBarMake() {
  Note("bar make");
  return kBar;
}
// The handle points at a static variable, so there is nothing to free.
void WakuBarDelete(WakuBar*) {}

namespace {

// One screen of the table: a panel of its own, open or not, recorded.
struct Screen {
  const char* name;
  ResetScreen slot;
  // Read at the moment of the reset, so a test can close a screen between two resets by changing
  // it.
  bool open;
  // When set, the screen keeps the release function of its own table entry. Otherwise that
  // function is removed and the release goes through the shared release_panel hook, which shows up
  // in the log as "release" instead of "own release".
  bool own_release;
  Panel panel;
};

class DeviceResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    std::filesystem::create_directories(folder_ + "/CG");
    ASSERT_TRUE(gamekit::WriteWindowPictures(folder_, 2, 800, 160));
    engine_ = gfxtest::MakeEngine();
    // The log is emptied after the engine is made, so calls recorded during construction don't end
    // up in a test's expected list.
    g_log.clear();
    g_barPanel = nullptr;
    g_InputBlocked = 0;
    g_ScriptLock = 0;
    g_Busy = 0;
    g_HoverBarState = 0;
    g_OptWakuBtnLock = 0;
    g_ClickOffsetX = 600;
    g_ClickOffsetY = 116;
    // The hooks record and do nothing else. The panels stay intact, so the same ones can be
    // released again by a later reset.
    g_DeviceResetLinks.release_panel = [](Panel* p) { Note("release " + NameOf(p)); };
    g_DeviceResetLinks.bar_release_controls = [](WakuBar*) { Note("bar release"); };
    g_DeviceResetLinks.bar_recreate = [](WakuBar*) { Note("bar recreate"); };
    g_DeviceResetLinks.release_battle = [] { Note("battle release"); };
    g_DeviceResetLinks.rebuild_battle = [] { Note("battle rebuild"); };
  }
  // The screens and panels were locals of the test body and are gone by now. The table, the
  // engine's panel pointers and the fake bar handle are therefore cleared before the engine is
  // destroyed, so that its destructor finds none of them.
  void TearDown() override {
    for (ScreenResetEntry& e : g_ScreenResets) e = ScreenResetEntry{};
    g_DeviceResetLinks = DeviceResetLinks{};
    engine_->m_msgLayer.m_bar = nullptr;
    engine_->m_activePanel = engine_->m_prevPanel = engine_->m_modalPanel = nullptr;
    engine_.reset();
    g_Gfx = nullptr;
    s_screens = nullptr;
  }

  // A panel that belongs to no listed screen gets "?", so releasing one by mistake would appear in
  // the log as "release ?".
  static std::string NameOf(const Panel* p) {
    if (p == g_barPanel) return "bar";
    for (size_t i = 0; s_screens != nullptr && i < s_screens->size(); ++i) {
      if (&(*s_screens)[i]->panel == p) return (*s_screens)[i]->name;
    }
    return "?";
  }

  // Fills the table with the screens (each entry reaches its screen through the list).
  void Install(std::vector<Screen*>& screens) {
    s_screens = &screens;
    for (size_t i = 0; i < screens.size(); ++i) {
      s_index[static_cast<int>(screens[i]->slot)] = i;
      ScreenResetEntry& e = g_ScreenResets[static_cast<int>(screens[i]->slot)];
      e = Entries(static_cast<int>(screens[i]->slot));
      if (!screens[i]->own_release) e.release = nullptr;
    }
  }
  // The slot number is a template parameter so that the functions can find their screen without
  // capturing anything. They look it up through s_screens when called, not when the entry is made.
  template <int N>
  static ScreenResetEntry EntryOf() {
    return {[]() -> Panel* {
              Screen* s = (*s_screens)[s_index[N]];
              return s->open ? &s->panel : nullptr;
            },
            [] { Note(std::string("own release ") + (*s_screens)[s_index[N]]->name); },
            [] { Note(std::string("rebuild ") + (*s_screens)[s_index[N]]->name); }};
  }
  // Turns a slot known at run time into one of the entries made at compile time, as a template
  // argument can't be a variable.
  static ScreenResetEntry Entries(int slot) {
    static const ScreenResetEntry all[kResetScreenCount] = {
        EntryOf<0>(), EntryOf<1>(), EntryOf<2>(),  EntryOf<3>(),  EntryOf<4>(),
        EntryOf<5>(), EntryOf<6>(), EntryOf<7>(),  EntryOf<8>(),  EntryOf<9>(),
        EntryOf<10>(), EntryOf<11>(), EntryOf<12>(), EntryOf<13>()};
    return all[slot];
  }
  void OpenWindow() { engine_->OpenMsgLayer((folder_ + "/CG\\WAKU20").c_str()); }

  static inline std::vector<Screen*>* s_screens = nullptr;
  static inline size_t s_index[kResetScreenCount] = {};
  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
};

TEST_F(DeviceResetTest, TheOpenScreensAreReleasedAndRebuiltInTheirFixedOrder) {
  Screen settings1{"settings1", ResetScreen::kSettings1, true, false, {}};
  Screen settings2{"settings2", ResetScreen::kSettings2, false, false, {}};
  Screen choice{"choice", ResetScreen::kChoicePanel, true, false, {}};
  Screen backlog{"backlog", ResetScreen::kBacklog, true, false, {}};
  Screen entry{"textentry", ResetScreen::kTextEntry, true, true, {}};
  Screen drop{"droplist", ResetScreen::kDropList, true, false, {}};
  // Listed in the reverse of the order expected below, so the sequence of the reset has to come
  // from the slots and not from this list.
  std::vector<Screen*> screens = {&drop, &entry, &backlog, &choice, &settings2, &settings1};
  Install(screens);
  Panel bar;
  Panel stranger;  // a panel no screen of the table owns
  g_barPanel = &bar;
  OpenWindow();
  engine_->m_msgLayer.m_bar = kBar;
  g_HoverBarState = 1;
  // The three roles influence what is released. In the log below, settings1 and textentry are
  // released as previous and modal panel, choice and droplist without holding a role, while
  // backlog is rebuilt without a release. The closed settings2 does not appear.
  engine_->m_activePanel = &bar;
  engine_->m_prevPanel = &settings1.panel;
  engine_->m_modalPanel = &entry.panel;
  // Opening the window may have logged calls of its own, so the log starts empty for the reset.
  g_log.clear();

  // One character is enough to make the background name non-empty. It is cleared again after the
  // reset because the name is global.
  g_BgName[0] = 'B';
  ASSERT_EQ(engine_->ResetDevice(2), 0);
  g_BgName[0] = '\0';
  EXPECT_EQ(g_log, (std::vector<std::string>{
                       "release choice", "release settings1", "own release textentry",
                       "release droplist", "bar release", "battle release", "bar recreate",
                       "bar show 1", "rebuild settings1", "rebuild choice", "rebuild backlog",
                       "rebuild textentry", "rebuild droplist", "battle rebuild"}));
  EXPECT_EQ(engine_->m_activePanel, &bar) << "the bar is the active panel again";
  EXPECT_EQ(engine_->m_prevPanel, &settings1.panel);

  // Without a bar the window makes one when a background is set; a panel in two roles is
  // released once, one no screen owns not at all.
  engine_->m_msgLayer.m_bar = nullptr;
  // The panel choice would be released in any case and now is the active panel too, yet it must
  // appear once. settings1 holds no role any more, so it is rebuilt without a release, and the
  // closed textentry drops out of both halves.
  engine_->m_activePanel = &choice.panel;
  engine_->m_prevPanel = &stranger;
  engine_->m_modalPanel = nullptr;
  entry.open = false;
  // With the hover state at 0, no "bar show" call follows the making of the bar.
  g_HoverBarState = 0;
  g_log.clear();
  g_BgName[0] = 'B';
  ASSERT_EQ(engine_->ResetDevice(2), 0);
  g_BgName[0] = '\0';
  EXPECT_EQ(g_log, (std::vector<std::string>{"release choice", "release droplist",
                                             "battle release", "bar make", "rebuild settings1",
                                             "rebuild choice", "rebuild backlog",
                                             "rebuild droplist", "battle rebuild"}));
}

TEST_F(DeviceResetTest, TheDeviceIsResetOnlyWhenThePresentationOrTheDeviceCallsForIt) {
  Screen settings1{"settings1", ResetScreen::kSettings1, true, false, {}};
  std::vector<Screen*> screens = {&settings1};
  Install(screens);
  // The rows run in order on one device, and each depends on the presentation the one before it
  // left. The fourth resets in mode 1 without a loss because full screen is newly asked for, while
  // the second, same mode but nothing changed, does nothing.
  struct Case {
    const char* what;
    int32_t full_screen;
    int mode;
    bool lose;
    bool reset, rebuilt;
  } cases[] = {
      {"start-up in a window: no reset", 0, 0, false, false, true},
      {"activation of a live window: nothing", 0, 1, false, false, false},
      {"activation after a loss", 0, 1, true, true, true},
      {"the switch to full screen", 1, 1, false, true, true},
      {"the switch back", 0, 2, false, true, true},
      {"start-up in full screen", 1, 0, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_FullScreen = c.full_screen;
    if (c.lose) g_Device->SimulateLoss();
    // Set to 1 as a marker: a real device reset puts it back to 0, so afterwards it tells whether
    // one took place.
    g_PresentParity = 1;
    g_log.clear();
    const uint64_t presents = g_Device->PresentCount();
    EXPECT_EQ(engine_->ResetDevice(c.mode), 0);
    EXPECT_EQ(g_PresentParity, c.reset ? 0 : 1);
    EXPECT_EQ(g_Device->CheckDevice(), plat::GpuStatus::Ok);
    // A rebuild always logs something here, since settings1 is open, so an empty log means that
    // nothing was touched.
    EXPECT_EQ(!g_log.empty(), c.rebuilt);
    // Mode 2 presents two blank frames and the other modes none. The counter is cumulative, hence
    // the difference from the value taken before.
    EXPECT_EQ(g_Device->PresentCount() - presents, c.mode == 2 ? 2u : 0u) << "blank frames";
    if (c.full_screen != 0) {
      EXPECT_EQ(g_OutputWidth, g_DisplayWidth);
      EXPECT_FALSE(engine_->m_present.windowed);
      EXPECT_EQ(engine_->m_present.refreshHz, 60);
    } else if (c.reset) {
      EXPECT_TRUE(engine_->m_present.windowed);
    }
    EXPECT_EQ(g_LetterboxX, 0);
    EXPECT_EQ(g_LetterboxY, 0);
    EXPECT_EQ(g_ScriptLock, 0);
    EXPECT_EQ(g_InputBlocked, 0);
  }
  // The flag is global and the last row leaves it at 1, so it is put back for the tests that
  // follow.
  g_FullScreen = 0;
}

TEST_F(DeviceResetTest, ARefusedResetKeepsTheInterpreterOutUntilALaterOneSucceeds) {
  Screen settings1{"settings1", ResetScreen::kSettings1, true, false, {}};
  std::vector<Screen*> screens = {&settings1};
  Install(screens);
  OpenWindow();
  engine_->m_activePanel = &settings1.panel;
  // An arbitrary non-zero value, to show that the reset restores g_Busy to what it was instead of
  // setting it to 0.
  g_Busy = 3;
  g_Device->SimulateLoss();
  // The first two attempts fail and the third goes through. Between them the script stays locked,
  // but input does not, as otherwise nothing could trigger the retry.
  g_Device->RefuseNextResets(2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(engine_->ResetDevice(1), -1);
    EXPECT_EQ(g_ScriptLock, 1);
    EXPECT_EQ(g_InputBlocked, 0) << "input comes through to retry";
    EXPECT_EQ(g_Busy, 3);
    EXPECT_EQ(engine_->m_msgLayer.m_frameTex, nullptr) << "everything stays released";
  }
  g_log.clear();
  EXPECT_EQ(engine_->ResetDevice(1), 0);
  EXPECT_EQ(g_ScriptLock, 0);
  EXPECT_EQ(g_Busy, 3);
  EXPECT_NE(engine_->m_msgLayer.m_frameTex, nullptr);
  // The successful retry runs the whole sequence from the start, releases included, although the
  // earlier attempts had already released everything. Release functions must therefore bear being
  // called repeatedly.
  EXPECT_EQ(g_log, (std::vector<std::string>{"release settings1", "bar release",
                                             "battle release", "bar recreate",
                                             "rebuild settings1", "battle rebuild"}));

  // The hardware switch: released first, the locks held until the new device is reset.
  g_log.clear();
  engine_->ReleaseDeviceObjects();
  // Unlike after a refused reset, input is blocked as well here, and both locks stay on until
  // RecreateDevice has finished.
  EXPECT_EQ(g_ScriptLock, 1);
  EXPECT_EQ(g_InputBlocked, 1);
  EXPECT_EQ(g_Busy, 3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"release settings1", "bar release"}));
  engine_->RecreateDevice();
  EXPECT_EQ(g_ScriptLock, 0);
  EXPECT_EQ(g_InputBlocked, 0);
  EXPECT_NE(engine_->m_msgLayer.m_frameTex, nullptr);
  EXPECT_EQ(g_log.back(), "battle rebuild");
}

TEST_F(DeviceResetTest, TheSceneAndTheMessageWindowLookTheSameAfterAReset) {
  const auto bg = gfxtest::Picture(800, 600, 0x3366CC);
  const auto figure = gfxtest::Picture(200, 400, 0xCC6633, true);
  Sprite& back = *engine_->m_sceneA.bg;
  back.CreateNamed(g_Device, "BG", bg.data(), bg.size());
  back.SetPos(-8, 0);
  // Position, tint and order key are set to values that differ from a plain new sprite, so a
  // rebuild that restored just the picture would change the frame.
  back.SetColor(0xFF808080);  // dimmed
  OrderedSprite& ch = *engine_->m_sceneA.ch[1];
  ch.CreateNamed(g_Device, "CH", figure.data(), figure.size(), 300, 200, 0, 0);
  ch.m_key = 1;
  ch.SetColor(0xFFFFFFFF);
  // A next scene prepared for a transition.
  const auto next = gfxtest::Picture(800, 600, 0x22AA22);
  engine_->m_sceneB.bg->CreateNamed(g_Device, "NEXT", next.data(), next.size());
  OpenWindow();
  engine_->DrawNamePlate("AB");
  engine_->m_msgLayer.m_plateDrawn = 1;
  engine_->RenderFrame();
  // The hash covers the last captured frame, so a frame has to be rendered before each reading.
  const uint64_t before = g_Device->LastCapturedHash();

  // Both modes are tried after a loss. The second pass starts from the scene the first one
  // rebuilt, so it also shows that a restored scene survives another reset.
  for (int mode : {2, 0}) {
    SCOPED_TRACE(mode);
    g_Device->SimulateLoss();
    ASSERT_EQ(engine_->ResetDevice(mode), 0);
    engine_->RenderFrame();
    EXPECT_EQ(g_Device->LastCapturedHash(), before);
    EXPECT_STREQ(back.name, "BG");
    EXPECT_EQ(back.m_colour, 0xFF808080u);
    EXPECT_EQ(ch.m_key, 1);
    EXPECT_NE(engine_->m_sceneB.bg->m_texture, nullptr) << "the next scene is still there";
  }
}

TEST_F(DeviceResetTest, ANewWindowOpacityRebuildsTheWindowWithIt) {
  g_WindowOpacity = 0;
  OpenWindow();
  // Reads the alpha byte of pixel 400, 80, the middle of the 800 x 160 window: row 80 times the
  // pitch, plus 400 pixels of 4 bytes, plus 3. The texture is fetched on every call because a
  // rebuild may replace it.
  const auto body_alpha = [&] {
    const TexturePtr& tex = engine_->m_msgLayer.m_frameTex;
    return tex->Bits()[static_cast<size_t>(80) * tex->Pitch() + 400 * 4 + 3];
  };
  EXPECT_EQ(body_alpha(), 255);
  g_WindowOpacity = 160;
  // The setting counts downwards from opaque: 0 gives alpha 255, and 160 gives 255 - 160 = 95. The
  // rebuild is what brings the new value into the window's texture.
  RebuildMessageWindow();
  EXPECT_EQ(body_alpha(), 255 - 160);
  g_WindowOpacity = 0;
}

// Pictures are put in both scenes and in the overlay, and the scroll is moved away from 0, so each
// check below sees a real change and not a starting value.
TEST_F(DeviceResetTest, ResetSceneEmptiesTheScene) {
  const auto bg = gfxtest::Picture(64, 64, 0x3366CC);
  engine_->m_sceneA.bg->CreateNamed(g_Device, "BG", bg.data(), bg.size());
  engine_->m_sceneB.ch[0]->CreateNamed(g_Device, "CH", bg.data(), bg.size(), 0, 0, 0, 0);
  engine_->m_overlay.CreateNamed(g_Device, "OV", bg.data(), bg.size());
  OpenWindow();
  g_BgScrollX = 40;
  g_BgScrollY = -12;
  engine_->ResetScene(nullptr);
  EXPECT_EQ(engine_->m_sceneA.bg->name[0], '\0');
  EXPECT_EQ(engine_->m_sceneB.ch[0]->name[0], '\0');
  EXPECT_EQ(engine_->m_overlay.name[0], '\0');
  EXPECT_EQ(engine_->m_overlay.m_texture, nullptr);
  EXPECT_EQ(engine_->m_msgLayer.m_shown, 0);
  EXPECT_EQ(g_BgScrollX, 0);
  EXPECT_EQ(g_BgScrollY, 0);
}

}  // namespace
