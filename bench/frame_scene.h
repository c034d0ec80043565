// The scene of the frame benchmarks: GfxEngine::RenderFrame at 800 x 600 over an opaque
// background, three masked characters (a transparent ground around each figure, a soft edge), a
// half-transparent overlay band and a message window, with the headless capture off and every
// frame composed in full.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gamekit/picture_writer.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"

namespace benchscene {

constexpr int kW = 800, kH = 600;

inline Sprite* g_window = nullptr;

inline std::vector<uint8_t> Figure(int32_t w, int32_t h, uint32_t rgb) {
  gamekit::Image img = gamekit::GradientImage(w, h, rgb, 0xFFFFFF, true);
  gamekit::SetMask(img, 255);  // transparent around the figure
  gamekit::FillDisc(img, w / 2, h / 4, w / 4, rgb, 0);
  gamekit::FillRect(img, w / 4, h / 3, w / 2, h * 2 / 3, rgb, 0);
  gamekit::FillRect(img, w / 4 - 2, h / 3, 2, h * 2 / 3, rgb, 128);  // soft edge
  return gamekit::PictureBytes(img);
}

// Where each picture of the scene lands: x, y, width, height (the image, not its texture).
struct Placed {
  int x, y, w, h;
};
inline constexpr Placed kLayers[] = {{0, 0, 800, 600},   {40, 40, 300, 560}, {280, 40, 300, 560},
                                     {520, 40, 300, 560}, {0, 100, 800, 200}, {10, 440, 780, 150}};

struct Scene {
  std::unique_ptr<GfxEngine> engine;
  Sprite window;

  Scene() {
    g_ScreenWidth = kW;
    g_ScreenHeight = kH;
    g_FullScreen = 0;
    g_OptEffect = 0;
    engine = std::make_unique<GfxEngine>(plat::kMainWindow, kW, kH);
    g_Gfx = engine.get();
    engine->ResetScene(nullptr);
    g_Device->SetFrameCapture(false);
    g_Device->SetSceneReuse(false);  // every frame composed in full, as after any change
    const auto bg = gamekit::PictureBytes(gamekit::GradientImage(kW, kH, 0x3060A0, 0xE0C080));
    engine->m_sceneA.bg->CreateNamed(g_Device, "BG", bg.data(), bg.size());
    engine->m_sceneA.bg->SetColor(0xFFFFFFFF);
    for (int i = 0; i < 3; ++i) {
      const auto ch = Figure(300, 560, 0x804020 + 0x202020 * i);
      OrderedSprite* s = engine->m_sceneA.ch[i];
      s->Create(g_Device, "CH", ch.data(), ch.size(), kLayers[1 + i].x, kLayers[1 + i].y, 0, 0);
      s->m_key = 3 - i;
      s->SetColor(0xFFFFFFFF);
    }
    gamekit::Image band = gamekit::SolidImage(800, 200, 0x000000, true);
    gamekit::SetMask(band, 128);
    const auto ov = gamekit::PictureBytes(band);
    engine->m_overlay.CreateNamedMasked(g_Device, "OV", ov.data(), ov.size());
    engine->m_overlay.SetPos(0, 100);
    engine->m_overlay.SetColor(0xFFFFFFFF);
    gamekit::Image win = gamekit::SolidImage(780, 150, 0x102040, true);
    gamekit::SetMask(win, 64);
    gamekit::FillRect(win, 0, 0, 780, 4, 0xFFFFFF, 0);
    const auto msg = gamekit::PictureBytes(win);
    window.CreateNamedMasked(g_Device, "MSG", msg.data(), msg.size());
    window.SetPos(10, 440);
    window.SetColor(0xFFFFFFFF);
    g_window = &window;
    g_FrameLinks.msg_layer_draw = [](MsgLayer*) { g_window->DrawIfVisible(g_Device); };
  }
  ~Scene() {
    g_FrameLinks = {};
    g_window = nullptr;
    g_Gfx = nullptr;
  }
};

}  // namespace benchscene
