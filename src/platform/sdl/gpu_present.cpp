// SDL side of Present: streaming texture upload, fitted copy, renderer present.
#include "platform/sdl/gpu_present.h"

#include <SDL.h>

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
};

Presenter g_presenter;

void DropTexture() {
  if (g_presenter.texture) SDL_DestroyTexture(g_presenter.texture);
  g_presenter.texture = nullptr;
  g_presenter.tex_w = g_presenter.tex_h = 0;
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
  int aw = 0, ah = 0;
  if (SDL_GetRendererOutputSize(g_presenter.renderer, &aw, &ah) != 0) return true;
  GpuPresentTransform t = GpuComputePresentTransform(width, height, aw, ah, fit);
  SDL_Rect dst{t.offset_x, t.offset_y, t.width, t.height};
  SDL_SetRenderDrawColor(g_presenter.renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_presenter.renderer);
  SDL_RenderCopy(g_presenter.renderer, g_presenter.texture, nullptr, &dst);
  SDL_RenderPresent(g_presenter.renderer);
  SetPresentTransform(PresentRect{t.offset_x, t.offset_y, t.width, t.height});
  return true;
}

}  // namespace plat
