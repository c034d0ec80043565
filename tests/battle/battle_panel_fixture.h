// Shared set-up of the battle panel tests: a headless engine over a game folder holding the
// battle pictures of gamekit, on a fresh virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "battle/battle_panels.h"
#include "battle/battle_rules.h"
#include "gamekit/battle_art.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/pack_writer.h"
#include "graphics/frame.h"
#include "graphics/gfx_test_support.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "ui/panel.h"

namespace battletest {

// Inline, so every test file including this header shares one flag. The is_skipping link reads it
// at each call, which lets a test switch skipping on midway.
inline bool g_skipping = false;

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::Reset();
    if (!plat::MainWindowExists()) plat::CreateMainWindow("test", 800, 600, 0, 0);
    folder_ = gfxtest::MakeGameFolder();
    ASSERT_FALSE(folder_.empty());
    gfxtest::SetGameGlobals(folder_);
    std::filesystem::create_directories(folder_ + "/CG");
    // The pictures are on disk before the engine is made and before a panel can ask for them.
    ASSERT_TRUE(gamekit::WriteBattlePictures(folder_));
    engine_ = gfxtest::MakeEngine();
    g_EffectSpeed = 100;
    g_skipping = false;
    g_ScriptRunLinks.is_skipping = [] { return g_skipping; };
    g_FullPicName[0] = '\0';
    g_BattleNo = 1;
    InstallPanelLinks();
    InstallBattlePanelLinks();
  }
  // Takes things down in reverse: the screens go while the links and the engine still exist, then
  // the links, then the engine. g_Gfx is nulled last so that it does not point at the destroyed
  // engine.
  void TearDown() override {
    DeleteLateScreens();
    g_ScriptRunLinks = ScriptRunLinks{};
    g_BattleLinks = BattleLinks{};
    g_FrameLinks = FrameLinks{};
    engine_.reset();
    g_Gfx = nullptr;
  }
  // Writes a picture over one of gamekit's.
  void Replace(const std::string& name, const gamekit::Image& image) {
    // The name comes without folder or extension: "QZB_NUM" becomes CG/QZB_NUM.IAF. Call this
    // before creating the panel that draws the picture.
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/" + name + ".IAF",
                                    gamekit::IafRecordOf(image, 0, 0)));
  }

  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
};

}  // namespace battletest
