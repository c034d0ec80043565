// The message window layer: the frame's alpha, where the window opens, what a frame draws, the
// name plate and its voice button, the click-wait icon and the calls start-up installs; and a
// picture of the open window.
#include <cstdlib>

#include "gamekit/pack_writer.h"
#include "graphics/gfx_engine_pictures.h"
#include "graphics/ordered_sprite.h"
#include "shell/wait_timer.h"
#include "text_fixture.h"

namespace {

using texttest::TextTest;

class MsgLayerTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    WriteWindowPictures();
    InstallMsgLayerLinks();
    g_ClickOffsetX = 27 * 24 - (3 * 24 + 6) / 2 + 52;
    g_ClickOffsetY = 116;
  }
  void TearDown() override {
    g_FrameLinks = FrameLinks();
    g_ShellLinks = ShellLinks();
    g_DimLinks = DimLinks();
    TextTest::TearDown();
  }
  MsgLayer& Layer() { return engine_->m_msgLayer; }
  void Open() { engine_->OpenMsgLayer((folder_ + "/CG\\WAKU20").c_str()); }
  // The back buffer after one frame over a white screen.
  const uint8_t* Frame() {
    g_Device->Clear(0xFFFFFFFF);
    Layer().Draw(g_Device);
    return g_Device->BackBufferBits();
  }
  static const uint8_t* Px(const uint8_t* bits, int32_t x, int32_t y) {
    return bits + (static_cast<size_t>(y) * 800 + x) * 4;
  }
};

TEST_F(MsgLayerTest, FrameAlphaFollowsTheMaskAndTheWindowOpacity) {
  gamekit::Image img = gamekit::SolidImage(4, 3, 0x336699, true);
  const uint8_t masks[3][4] = {{0, 1, 255, 100}, {1, 1, 1, 1}, {255, 0, 0, 0}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) img.Mask(x, y) = masks[y][x];
  }
  const auto bytes = gamekit::PictureBytes(img);
  for (const int32_t opacity : {0, 160, 255}) {
    SCOPED_TRACE(opacity);
    g_WindowOpacity = opacity;
    TexturePtr tex;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(CreateAlphaTextureFromBmp(g_Device, bytes.data(), bytes.size(), &tex, &w, &h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        const int want = masks[y][x] == 1 ? 255 - opacity : 255 - masks[y][x];
        EXPECT_EQ(texttest::TexAlpha(tex, x, y), want) << x << "," << y;
      }
    }
    EXPECT_EQ(tex->Bits()[0], 0x99);  // blue first: the colour came along
  }
  // Without a mask the frame is opaque; a refused picture gives no texture.
  const auto plain = gfxtest::Picture(4, 3, 0x336699);
  TexturePtr tex;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(CreateAlphaTextureFromBmp(g_Device, plain.data(), plain.size(), &tex, &w, &h));
  EXPECT_EQ(texttest::TexAlpha(tex, 3, 2), 255);
  EXPECT_FALSE(CreateAlphaTextureFromBmp(g_Device, plain.data(), 20, &tex, &w, &h));
  EXPECT_EQ(w, 0);
}

TEST_F(MsgLayerTest, TheWindowRisesAboveTheHoverBarOnlyWhenItIsNotLocked) {
  struct Case {
    int32_t lock, hover, y;
  };
  for (const Case& c : {Case{0, 0, 430}, Case{0, 1, 420}, Case{1, 1, 430}, Case{0, 2, 430}}) {
    SCOPED_TRACE(c.lock * 10 + c.hover);
    g_OptWakuBtnLock = c.lock;
    g_HoverBarState = c.hover;
    Open();
    EXPECT_EQ(Layer().y, c.y);
    EXPECT_EQ(Layer().m_shown, 1);
    // Lower edge 20 pixels above the screen's when raised.
    if (c.y == 420) {
      EXPECT_EQ(Layer().y + g_MsgWindowGeom[1], g_ScreenHeight - 20);
    }
    EXPECT_EQ(Layer().m_textOx, 48);
    EXPECT_EQ(Layer().m_textOy, 40);
    EXPECT_EQ(Layer().qw, 1024);  // the frame texture's size
    EXPECT_EQ(Layer().qh, 256);
    // The text quad from (x + ox, y + oy), (size + 2) x 27 by (size + 2) x 4 rounded.
    EXPECT_EQ(Layer().m_textVb.v[1].x, 48.0f);
    EXPECT_EQ(Layer().m_textVb.v[1].y, float(c.y + 40));
    EXPECT_EQ(Layer().m_textVb.v[2].x - Layer().m_textVb.v[1].x, 1024.0f);
    EXPECT_EQ(Layer().m_textVb.v[0].y - Layer().m_textVb.v[1].y, 128.0f);
    EXPECT_EQ(Layer().m_plateVb.v[1].x, 8.0f);
    EXPECT_EQ(Layer().m_plateVb.v[1].y, float(c.y + 8));
    EXPECT_EQ(Layer().m_plateW, 1024);
    EXPECT_EQ(Layer().m_plateH, 128);
  }
  g_HoverBarState = 0;
  g_OptWakuBtnLock = 0;
  // The offset moves the open window; a layer never opened stays.
  engine_->OffsetMessageLayer(-30);
  EXPECT_EQ(Layer().y, 400);
  EXPECT_EQ(Layer().m_frameVb.v[1].y, 400.0f);
  EXPECT_EQ(Layer().m_textVb.v[1].y, 440.0f);
}

TEST_F(MsgLayerTest, ShadowsAreDrawnOnlyWithFontShadow) {
  g_WindowOpacity = 255;  // a see-through body
  Open();
  engine_->SetTextStyle(0, 24, 400, 0x00FFFFFF, 0x000000FF);  // red shadow
  engine_->DrawTextLine(-2, 0, 0, "\x8A\xBF\x8A\xBF");
  engine_->DrawNamePlate("\x89\xD4\x8E\x71");
  ASSERT_EQ(Layer().m_plateDrawn, 1);
  // Red pixels in the text area (x + 48, y + 40) and the plate (x + 8, y + 8).
  auto redIn = [&](const uint8_t* bits, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    int n = 0;
    for (int32_t y = y0; y < y0 + h; ++y) {
      for (int32_t x = x0; x < x0 + w; ++x) {
        const uint8_t* p = Px(bits, x, y);
        n += p[2] > 150 && p[1] < 60 && p[0] < 60;
      }
    }
    return n;
  };
  auto darkIn = [&](const uint8_t* bits) {
    int n = 0;
    for (int32_t y = 438; y < 464; ++y) {
      for (int32_t x = 8; x < 60; ++x) n += Px(bits, x, y)[0] < 60 && Px(bits, x, y)[2] < 60;
    }
    return n;
  };
  g_FontShadow = 1;
  const uint8_t* on = Frame();
  EXPECT_GT(redIn(on, 48, 470, 60, 30), 10);
  EXPECT_GT(darkIn(on), 10);  // the plate's shadow is black
  g_FontShadow = 0;
  const uint8_t* off = Frame();
  EXPECT_EQ(redIn(off, 48, 470, 60, 30), 0);
  EXPECT_EQ(darkIn(off), 0);
  // Not shown: nothing at all.
  Layer().m_shown = 0;
  EXPECT_EQ(Layer().Draw(g_Device), -1);
}

TEST_F(MsgLayerTest, TheVoiceButtonNeedsAPlayableVoice) {
  struct Case {
    const char* name;
    int32_t no, id, group, off;
    bool button;
  };
  const Case cases[] = {
      {"voice", 3, 100, 2, 0, true},          {"no archive", -1, 100, 2, 0, false},
      {"no clip", 3, -1, 2, 0, false},        {"no group", 3, 100, -1, 0, false},
      {"group off", 3, 100, 2, 1, false},     {"group 5", 3, 100, 5, 0, false},
      {"group -4", 3, 100, -4, 0, false},     {"group 4", 3, 100, 4, 0, true},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_MsgVoiceNo = c.no;
    g_MsgVoiceId = c.id;
    g_MsgVoiceGroup = c.group;
    for (int32_t& off : g_VoiceGroupOff) off = c.off;
    engine_->ClearMessageLayer();
    EXPECT_EQ(MsgVoicePlayable(), c.button);
    // The button's disc at (0, 28) of the plate: opaque when drawn, else the clear plate.
    EXPECT_EQ(texttest::TexAlpha(Layer().m_plateTex, 16, 55), c.button ? 255 : 0);
    EXPECT_EQ(texttest::TexAlpha(Layer().m_plateTex, 1, 29), 0);  // outside the disc: masked
    const uint8_t* px = Layer().m_plateTex->Bits() + (55 * Layer().m_plateTex->Pitch() + 16 * 4);
    if (c.button) {
      EXPECT_GT(px[0], px[2]);  // the blue disc
    }
  }
  Layer().ClearVoiceButton();
  EXPECT_EQ(texttest::TexAlpha(Layer().m_plateTex, 16, 55), 0);
}

TEST_F(MsgLayerTest, TheNamePlateIsClippedAndTheStyleComesBack) {
  Open();
  engine_->SetTextStyle(1, 24, 400, 0x00123456, 0x00654321);
  std::string name;
  for (int i = 0; i < 150; ++i) name += "\x8A\xBF";  // 300 bytes: past the 1024-wide plate
  engine_->DrawNamePlate(name.c_str());
  EXPECT_EQ(Layer().m_plateDrawn, 1);
  EXPECT_EQ(engine_->m_textStyle.size, 24);
  EXPECT_EQ(engine_->m_textStyle.weight, 400);
  EXPECT_EQ(engine_->m_textStyle.fontIndex, 1);
  EXPECT_EQ(engine_->m_textStyle.colour, 0x00123456u);
  int ink = 0, last = 0;
  for (int32_t y = 0; y < 24; ++y) {
    for (int32_t x = 0; x < Layer().m_plateW; ++x) {
      if (texttest::TexAlpha(Layer().m_plateTex, x, y) != 0) {
        ++ink;
        last = std::max(last, x);
      }
    }
  }
  EXPECT_GT(ink, 1000);
  EXPECT_GT(last, 1000);  // glyphs every 20 pixels to the plate's end
  // The plate is white ink on a black shadow.
  const uint8_t* p = Layer().m_plateTex->Bits();
  EXPECT_EQ(p[0], 0xFF);
  EXPECT_EQ(Layer().m_plateShadowTex->Bits()[0], 0);
  // Closing forgets the plate; the window is no longer drawn.
  engine_->CloseMsgLayer();
  EXPECT_EQ(Layer().m_plateDrawn, 0);
  EXPECT_EQ(Layer().m_shown, 0);
}

TEST_F(MsgLayerTest, ClickFramesAreMadeOnceTheOffsetIsSetAndCycle) {
  g_ClickOffsetX = g_ClickOffsetY = 0;
  Open();
  for (OrderedSprite* f : Layer().m_click) EXPECT_EQ(f, nullptr);
  // A missing picture leaves its frame out (no dummy picture in this folder).
  std::filesystem::remove(folder_ + "/CG/CLICK_05.IAF");
  g_ClickOffsetX = 661;
  g_ClickOffsetY = 116;
  Open();
  for (int i = 0; i < kClickFrames; ++i) EXPECT_EQ(Layer().m_click[i] == nullptr, i == 5) << i;
  // Placed at (x + 661 + 110 - 13, y + 116 + 22 - 13).
  EXPECT_EQ(Layer().m_click[0]->x, 758);
  EXPECT_EQ(Layer().m_click[0]->y, 555);
  struct Step {
    int32_t from, to;
  };
  for (const Step& s : {Step{-1, 0}, Step{0, 1}, Step{10, 11}, Step{11, 0}, Step{-2, -1}}) {
    Layer().m_clickFrame = s.from;
    Layer().NextClickFrame();
    EXPECT_EQ(Layer().m_clickFrame, s.to) << s.from;
  }
  // The reason-8 frame advances the icon; killing the wait hides it.
  g_WaitReason = WaitReason::kClickWait;
  Layer().m_clickFrame = 3;
  g_ShellLinks.render_frame();
  EXPECT_EQ(Layer().m_clickFrame, 4);
  g_ShellLinks.hide_click_frame();
  EXPECT_EQ(Layer().m_clickFrame, -1);
  g_WaitReason = WaitReason::kNone;
  g_DimLinks.set_msg_layer_shown(&Layer(), 0);
  EXPECT_EQ(Layer().m_shown, 0);
  EXPECT_TRUE(g_FrameLinks.msg_plate_drawn != nullptr && !g_FrameLinks.msg_plate_drawn(&Layer()));
}

// The open window with two lines, a name plate and the voice button, as a picture: written to
// $GAME_TEXT_PNG when it is set.
TEST_F(MsgLayerTest, TheOpenWindowWithTwoLinesANameAndTheVoiceButton) {
  ASSERT_TRUE(gamekit::WriteStartupPictures(folder_));
  char base[300];
  std::snprintf(base, sizeof(base), "%s/CG\\BASE", folder_.c_str());
  const auto bg = gamekit::PictureBytes(gamekit::BaseImage(800, 600));
  ASSERT_TRUE(engine_->m_sceneA.bg->CreateNamed(g_Device, "BASE", bg.data(), bg.size()));
  engine_->m_sceneA.bg->SetColor(0xFFFFFFFF);
  g_WindowOpacity = 60;
  g_MsgVoiceNo = 1;
  g_MsgVoiceId = 0;
  g_MsgVoiceGroup = 0;
  Open();
  engine_->SetTextStyle(0, 24, 400, 0x00FFFFFF, 0x00302010);
  engine_->DrawMessageText(-2, 0, 0,
                           "\x90\xAF\x8D\x7E\x82\xE9\x8B\x75\x82\xC9\x81\x41\x96\xF1\x91\xA9"
                           "\x82\xF0\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42");
  engine_->DrawMessageText(-2, 0, 26,
                           "\x81\x75\x82\xDC\x82\xBD\x82\xA0\x82\xB5\x82\xBD\x81\x41"
                           "\x82\xB1\x82\xB1\x82\xC5\x81\x42\x81\x76 Demo 24px");
  engine_->UploadTextPlanes();
  engine_->DrawNamePlate("\x89\xD4\x8E\x71");
  g_WaitReason = WaitReason::kClickWait;
  engine_->RenderFrame();
  g_WaitReason = WaitReason::kNone;
  const uint8_t* bits = g_Device->LastCapturedFrame().data();
  ASSERT_FALSE(g_Device->LastCapturedFrame().empty());
  // White text in the first line, the blue voice button under the name.
  int white = 0;
  for (int32_t y = 470; y < 494; ++y) {
    for (int32_t x = 48; x < 400; ++x) white += Px(bits, x, y)[0] > 230 && Px(bits, x, y)[2] > 230;
  }
  EXPECT_GT(white, 200);
  EXPECT_GT(Px(bits, 8 + 16, 438 + 28 + 27)[0], 150);
  if (const char* path = std::getenv("GAME_TEXT_PNG")) {
    EXPECT_TRUE(g_Device->WriteLastCapturedPng(path));
  }
}

}  // namespace
