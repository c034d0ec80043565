// Shared set-up of the settings screens' tests: a headless engine over a game folder holding the
// pages' pictures (plain colours), the display-mode table and desktop of each case, the save
// checks, a log of every picture draw, and the option lines written by a step.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "graphics/frame.h"
#include "graphics/gfx_test_support.h"
#include "save/options.h"
#include "screens/config_tables.h"
#include "script/message_state.h"
#include "script/play_control.h"
#include "script/script_state.h"
#include "shell/display_modes.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/startup.h"
#include "ui/drop_list.h"
#include "ui/panel.h"

namespace settingstest {

struct DrawCall {
  std::string name;
  float x, y;
  uint32_t colour;
  bool operator==(const DrawCall&) const = default;
};
// A function-local static, so the draw hook, which captures nothing, and the tests share one log.
// SetUp empties it for each test.
inline std::vector<DrawCall>& Draws() {
  static std::vector<DrawCall> draws;
  return draws;
}
// Returns a reference, so a test can assign the answer that the save check will give.
inline int& SaveCheck() {
  static int answer = -1;
  return answer;
}

struct Size {
  int32_t w, h;
  bool operator==(const Size&) const = default;
};

// Background colours: the page 0x202020; the greyed pieces of "SVLDB" 0x00C000 (elsewhere
// 0x000040).
class SettingsTest : public ::testing::Test {
 protected:
  // The pictures are written before the engine and the links are set up, and the draw hook comes
  // last, so that a test's log starts empty. The options get fixed values here because they are
  // globals that an earlier test may have changed.
  void SetUp() override {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    std::filesystem::create_directories(folder_ + "/CG");
    Write("MENUS_1", gamekit::SolidImage(800, 600, 0x202020, false));
    Write("MENUS_2", gamekit::SolidImage(800, 600, 0x202020, false));
    Write("MENUS_1B", gamekit::SolidImage(kConfigSheetWidth, kConfig1SheetHeight, 0x3060A0, true));
    Write("MENUS_2B", gamekit::SolidImage(kConfigSheetWidth, kConfig2SheetHeight, 0x3060A0, true));
    gamekit::Image svldb = gamekit::SolidImage(600, 300, 0x000040, false);
    // Changes one byte of each pixel in columns 480 to 563 and rows 200 to 271, an area of 84 by
    // 72, so that a test can tell a piece taken from there from the rest of the sheet.
    for (int32_t y = 200; y < 272; ++y) {
      for (int32_t x = 480; x < 564; ++x) svldb.Pixel(x, y)[1] = 0xC0;
    }
    Write("SVLDB", svldb);
    Write("CMBBX_BASE", gamekit::SolidImage(128, 8, 0x000028, true));
    Write("CMBBX_NUM0", gamekit::SolidImage(120, 16, 0x00FF00, true));
    Write("CMBBX_NUM1", gamekit::SolidImage(120, 16, 0x008000, true));
    Write("CMBSELFRM", gamekit::SolidImage(200, 64, 0x0000FA, true));
    Write("CURSOR", gamekit::SolidImage(16, 16, 0xFF0000, true));
    engine_ = gfxtest::MakeEngine();
    InstallPanelLinks();
    InstallDropListLinks();
    g_LetterboxX = g_LetterboxY = 0;
    g_GameMode = GameMode::kReading;
    g_GameModeSaved = 0;
    g_RewindIndex = -2;
    g_ScriptSwitch100 = 1;
    g_ScriptSwitch70 = 1;
    g_CommandRunning = 0;
    SaveCheck() = 2;
    // Reads SaveCheck() at each call, so a test may change the answer after SetUp.
    g_InputLinks.check_save_file = [] { return SaveCheck(); };
    Desktop(1920, 1080);
    // Index 3 counts from 0 and picks 1024 x 768 as the current mode.
    Modes({{1920, 1080}, {1600, 900}, {1280, 1024}, {1024, 768}, {800, 600}}, 3);
    g_FullScreen = 0;
    g_FullScreenKeepAspect = 0;
    g_TextSpeed = 30;
    g_AutoSpeed = 30;
    g_EffectSpeed = 100;
    g_WindowOpacity = 127;
    g_OptBacklogType = 1;
    g_OptWakuBtnLock = 0;
    g_OptMidoku = 0;
    g_OptKidoku = 1;
    g_OptSkipStop = 1;
    g_OptAutoStop = 0;
    g_OptCursorClear = 0;
    g_OptExHsInvMsg = 0;
    g_OptWheelBtn = 2;
    g_OptSkipKey = 17;
    g_MsgReadState = 0;
    g_ReadSkip = 0;
    g_ScriptSwitch143 = 0;
    Draws().clear();
    // The two scale arguments are ignored, so draws that differ only in scale compare equal in
    // this log.
    g_PictureDrawHook = [](const char* name, float x, float y, uint32_t colour, float, float) {
      Draws().push_back({name, x, y, colour});
    };
  }
  // The drop list is closed while the engine still exists. g_Gfx is cleared after the engine is
  // freed, so that no later code finds a dangling pointer.
  void TearDown() override {
    CloseDropList();
    g_PictureDrawHook = nullptr;
    g_InputLinks.check_save_file = nullptr;
    engine_.reset();
    g_Gfx = nullptr;
  }
  // The assertion returns from this helper only: a failed write marks the test as failed, but
  // SetUp carries on with the next picture.
  void Write(const char* name, const gamekit::Image& img) {
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/" + name + ".IAF", gamekit::IafRecordOf(img, 0, 0)));
  }
  static void Desktop(int32_t w, int32_t h) {
    g_DesktopWidth = w;
    g_DesktopHeight = h;
  }
  // Fills the mode table from the front and does not check its capacity, so the list must fit
  // g_DisplayModes. Entries beyond the new count keep their old contents.
  static void Modes(const std::vector<Size>& sizes, int32_t current) {
    g_DisplayModeCount = static_cast<int32_t>(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
      // The other fields are the same for every mode, so the cases differ in size alone.
      g_DisplayModes[i] = DisplayModeRecord{32, sizes[i].w, sizes[i].h, 60, kDmPelsWidth | kDmPelsHeight};
    }
    g_DisplayModeIndex = current;
    // An index outside the list, such as -1, is still stored but leaves the display size as it
    // was.
    if (current >= 0 && current < g_DisplayModeCount) {
      g_DisplayWidth = sizes[current].w;
      g_DisplayHeight = sizes[current].h;
    }
  }
  // Every option line emptied: the ones a step writes are the non-empty ones afterwards.
  static void ForgetLines() {
    // Ending the string at its first byte is enough, since WrittenLines looks at nothing else.
    for (auto& line : g_OptionLines) line[0] = '\0';
  }
  // Call ForgetLines before the step under test, or lines written earlier are counted too. A line
  // written as an empty string does not show up.
  static std::set<int> WrittenLines() {
    std::set<int> written;
    for (int i = 0; i < kOptionCount; ++i) {
      if (g_OptionLines[i][0] != '\0') written.insert(i);
    }
    return written;
  }
  // A click at the middle of a control of the page's tables.
  static void Centre(const PageTables& t, int i, int32_t* x, int32_t* y) {
    *x = t.rects[i].x + t.rects[i].w / 2;
    *y = t.rects[i].y + t.rects[i].h / 2;
  }
  // Assumes rows of 800 pixels, 4 bytes each, without padding: (10, 2) is at byte (2 * 800 + 10) *
  // 4 = 6440. The coordinates are not checked and must lie inside the back buffer.
  static const uint8_t* Px(int32_t x, int32_t y) {
    return g_Device->BackBufferBits() + (y * 800 + x) * 4;
  }

  std::string folder_;
  // Owned here but released in TearDown, not left to the destructor, so that g_Gfx can be cleared
  // straight after.
  std::unique_ptr<GfxEngine> engine_;
};

}  // namespace settingstest
