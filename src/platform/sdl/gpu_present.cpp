// SDL side of Present: streaming texture upload, fitted copy, renderer present.
#include "platform/sdl/gpu_present.h"

#include <SDL.h>

#include <vector>

#include "platform/menu.h"
#include "platform/menu_strip.h"
#include "platform/window.h"

namespace plat {

namespace {

struct Presenter {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool own_renderer = false;
  GpuPresenter kind = GpuPresenter::Accelerated;
  SDL_Texture* texture = nullptr;
  int tex_w = 0;
  int tex_h = 0;
  GpuFit fit = GpuFit::Native;
  bool has_frame = false;
  // The menu strip and its open menu, redrawn when the menu changes.
  SDL_Texture* strip = nullptr;
  SDL_Texture* popup = nullptr;
  uint32_t menu_revision = 0;
  int strip_w = 0, strip_h = 0;
  MenuBox popup_box;
};

Presenter g_presenter;

void DropMenuTextures() {
  if (g_presenter.strip) SDL_DestroyTexture(g_presenter.strip);
  if (g_presenter.popup) SDL_DestroyTexture(g_presenter.popup);
  g_presenter.strip = g_presenter.popup = nullptr;
  g_presenter.strip_w = g_presenter.strip_h = 0;
  g_presenter.popup_box = MenuBox{};
}

void DropTexture() {
  if (g_presenter.texture) SDL_DestroyTexture(g_presenter.texture);
  g_presenter.texture = nullptr;
  g_presenter.tex_w = g_presenter.tex_h = 0;
  g_presenter.has_frame = false;
  DropMenuTextures();
}

SDL_Texture* MakeTexture(const std::vector<uint32_t>& pixels, int w, int h) {
  if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * h) return nullptr;
  SDL_Texture* t =
      SDL_CreateTexture(g_presenter.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (t) SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
  return t;
}

// Makes the strip's and the open menu's textures anew when the menu has changed.
void UpdateMenuTextures(int output_w) {
  int h = StripHeight();
  if (h == 0) {
    DropMenuTextures();
    return;
  }
  uint32_t rev = MenuBarRevision();
  if (g_presenter.strip && rev == g_presenter.menu_revision && g_presenter.strip_w == output_w) return;
  DropMenuTextures();
  g_presenter.menu_revision = rev;
  std::vector<uint32_t> pixels;
  RenderMenuStrip(output_w, &pixels);
  g_presenter.strip = MakeTexture(pixels, output_w, h);
  g_presenter.strip_w = output_w;
  g_presenter.strip_h = h;
  MenuLayout layout = ComputeMenuLayout();
  if (layout.popup.w > 0) {
    RenderMenuPopup(layout, &pixels);
    g_presenter.popup = MakeTexture(pixels, layout.popup.w, layout.popup.h);
    g_presenter.popup_box = layout.popup;
  }
}

// Draws the kept frame, the strip and the open menu, and presents.
void Compose() {
  int aw = 0, ah = 0;
  if (SDL_GetRendererOutputSize(g_presenter.renderer, &aw, &ah) != 0) return;
  UpdateMenuTextures(aw);
  int strip = g_presenter.strip ? g_presenter.strip_h : 0;
  GpuPresentTransform t =
      GpuComputePresentTransform(g_presenter.tex_w, g_presenter.tex_h, aw, ah - strip, g_presenter.fit);
  SDL_Rect dst{t.offset_x, t.offset_y + strip, t.width, t.height};
  SDL_SetRenderDrawColor(g_presenter.renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_presenter.renderer);
  if (g_presenter.has_frame) SDL_RenderCopy(g_presenter.renderer, g_presenter.texture, nullptr, &dst);
  if (g_presenter.strip) {
    SDL_Rect r{0, 0, g_presenter.strip_w, g_presenter.strip_h};
    SDL_RenderCopy(g_presenter.renderer, g_presenter.strip, nullptr, &r);
  }
  if (g_presenter.popup) {
    const MenuBox& b = g_presenter.popup_box;
    SDL_Rect r{b.x, b.y, b.w, b.h};
    SDL_RenderCopy(g_presenter.renderer, g_presenter.popup, nullptr, &r);
  }
  SDL_RenderPresent(g_presenter.renderer);
  SetPresentTransform(PresentRect{dst.x, dst.y, dst.w, dst.h});
}

void DropRenderer() {
  DropTexture();
  if (g_presenter.renderer && g_presenter.own_renderer) SDL_DestroyRenderer(g_presenter.renderer);
  g_presenter.renderer = nullptr;
  g_presenter.own_renderer = false;
}

bool EnsureRenderer(GpuPresenter kind) {
  if (g_presenter.renderer && g_presenter.own_renderer && g_presenter.kind != kind) DropRenderer();
  if (g_presenter.renderer) return true;
  g_presenter.kind = kind;
  g_presenter.renderer = SDL_GetRenderer(g_presenter.window);
  if (g_presenter.renderer) return true;
  if (kind == GpuPresenter::Accelerated) {
    g_presenter.renderer = SDL_CreateRenderer(g_presenter.window, -1, SDL_RENDERER_ACCELERATED);
  }
  if (!g_presenter.renderer) {
    g_presenter.renderer = SDL_CreateRenderer(g_presenter.window, -1, SDL_RENDERER_SOFTWARE);
  }
  g_presenter.own_renderer = g_presenter.renderer != nullptr;
  return g_presenter.renderer != nullptr;
}

bool EnsureTexture(int w, int h) {
  if (g_presenter.texture && g_presenter.tex_w == w && g_presenter.tex_h == h) return true;
  DropTexture();
  g_presenter.texture = SDL_CreateTexture(g_presenter.renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!g_presenter.texture) return false;
  SDL_SetTextureBlendMode(g_presenter.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(g_presenter.texture, SDL_ScaleModeLinear);
  g_presenter.tex_w = w;
  g_presenter.tex_h = h;
  return true;
}

}  // namespace

void GpuAttachWindow(SDL_Window* window) {
  if (window == g_presenter.window) return;
  DropRenderer();
  g_presenter.window = window;
}

bool GpuWindowAttached() { return g_presenter.window != nullptr; }

bool GpuPresentToWindow(const uint32_t* pixels, int width, int height, GpuFit fit,
                        GpuPresenter presenter) {
  if (!g_presenter.window) return false;
  if (!EnsureRenderer(presenter) || !EnsureTexture(width, height)) return true;
  if (SDL_UpdateTexture(g_presenter.texture, nullptr, pixels, width * 4) != 0) {
    // A renderer whose device was reset loses its textures: make the texture again once.
    DropTexture();
    if (!EnsureTexture(width, height) ||
        SDL_UpdateTexture(g_presenter.texture, nullptr, pixels, width * 4) != 0) {
      return true;
    }
  }
  g_presenter.fit = fit;
  g_presenter.has_frame = true;
  Compose();
  return true;
}

void GpuRefreshWindow() {
  if (!g_presenter.window || !g_presenter.renderer || !g_presenter.texture) return;
  if (MenuBarRevision() == g_presenter.menu_revision && g_presenter.strip_h == StripHeight()) return;
  Compose();
}

}  // namespace plat
