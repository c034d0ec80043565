// Shared set-up of the text tests: a headless engine over a temporary game folder, the message
// state at its start values, and readers of the planes and textures.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/window_pictures.h"
#include "graphics/gfx_test_support.h"
#include "platform/headless/headless.h"
#include "save/options.h"
#include "script/message_state.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/menu_strings.h"
#include "shell/input_state.h"
#include "shell/wndproc.h"
#include "text/glyph_draw.h"
#include "text/msg_layer.h"
#include "text/text_planes.h"

namespace texttest {

// "あ", "い", "漢" in CP932.
inline const uint8_t kA[2] = {0x82, 0xA0};
inline const uint8_t kI[2] = {0x82, 0xA2};
inline const uint8_t kKan[2] = {0x8A, 0xBF};

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::Reset();
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    std::filesystem::create_directories(folder_ + "/CG");
    ResetState();
    engine_ = gfxtest::MakeEngine();
    engine_->ResetTextPlanes();
    engine_->SetTextStyle(1, 24, 400, 0x00FFFFFF, 0x00404040);
  }
  void TearDown() override {
    engine_.reset();
    g_Gfx = nullptr;
    g_GrayOutlineRefusal = nullptr;
    std::filesystem::remove_all(folder_);
  }

  static void ResetState() {
    g_FontSize = 24;
    g_FontWeight = 400;
    g_FontKind = 0;
    g_MsgLineFlag = -1;
    g_MsgReadState = 0;
    g_ClickOffsetX = g_ClickOffsetY = 0;
    g_MsgVoiceNo = g_MsgVoiceId = g_MsgVoiceGroup = -1;
    for (int32_t& off : g_VoiceGroupOff) off = 0;
    g_ReadMode = 0;
    g_RewindIndex = -2;
    g_NoReadSkip = 0;
    g_ScriptRunLinks = ScriptRunLinks();
    g_GameMode = GameMode::kReading;
    g_WindowActive = 1;
    g_FontSmooth = 1;
    g_FontShadow = 1;
    g_WindowOpacity = 0;
    g_OptWakuBtnLock = 0;
    g_HoverBarState = 0;
    g_OptKColChg = 0;
    g_EffectState = 0;
    g_TextSpeed = 30;
    g_AutoSpeed = 50;
    g_TextColor = 0x00FFFFFF;
    g_ShadowColor = 0x00202020;
    g_MsgWindowX = 0;
    g_MsgWindowY = 430;
    g_MsgWindowGeom[0] = 800;
    g_MsgWindowGeom[1] = 160;
    g_MsgWindowGeom[2] = 68;
    g_MsgWindowGeom[3] = 450;
    g_WaitReason = WaitReason::kNone;
  }

  // Pixels of the engine's planes.
  uint8_t* PlanePx(int plane, int32_t x, int32_t y) const {
    uint8_t* base = plane == 0 ? engine_->m_planeA : engine_->m_planeB;
    return base + 128 + (static_cast<size_t>(y) * kTextPlaneW + x) * 4;
  }
  uint8_t AlphaA(int32_t x, int32_t y) const { return PlanePx(0, x, y)[3]; }
  uint8_t AlphaB(int32_t x, int32_t y) const { return PlanePx(1, x, y)[3]; }

  // The surface from rows of '#' (ink) and '.', top row first, for a cell of rows.size() rows in
  // the surface's bottom-left corner.
  void SetSurface(const std::vector<std::string>& rows) {
    std::memset(engine_->m_glyphBits, 0, sizeof(engine_->m_glyphBits));
    const int32_t n = static_cast<int32_t>(rows.size());
    for (int32_t t = 0; t < n; ++t) {
      for (size_t c = 0; c < rows[t].size(); ++c) {
        if (rows[t][c] == '#') engine_->m_glyphBits[(n - 1 - t) * kGlyphRaster + c] = 255;
      }
    }
  }

  // The game's window pictures in CG (frame w x h).
  void WriteWindowPictures(int32_t w = 800, int32_t h = 160) {
    ASSERT_TRUE(gamekit::WriteWindowPictures(folder_, 2, w, h));
  }

  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
};

inline uint8_t TexAlpha(const TexturePtr& tex, int32_t x, int32_t y) {
  return tex->Bits()[static_cast<size_t>(y) * tex->Pitch() + static_cast<size_t>(x) * 4 + 3];
}

}  // namespace texttest
