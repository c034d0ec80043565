// SDL side of Present: the renderers' streaming texture or the window surface, the fitted copy,
// the menu strip.
#include "platform/sdl/gpu_present.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/menu.h"
#include "platform/menu_strip.h"
#include "platform/window.h"

namespace plat {

namespace {

struct Presenter {
  SDL_Window* window = nullptr;
  GpuPresenter kind = GpuPresenter::Accelerated;
  bool ready = false;               // the kind's objects exist
  SDL_Renderer* renderer = nullptr;  // Accelerated and Software
  SDL_Texture* texture = nullptr;
  std::vector<uint32_t> frame;      // the last frame shown
  bool shown_valid = false;         // the window shows it as composed (nothing damaged it since)
  int tex_w = 0;
  int tex_h = 0;
  GpuFit fit = GpuFit::Native;
  bool has_frame = false;
  // The menu strip and its open menu, redrawn when the menu changes.
  std::vector<uint32_t> strip_pixels, popup_pixels;
  SDL_Texture* strip = nullptr;
  SDL_Texture* popup = nullptr;
  bool menu_made = false;
  uint32_t menu_revision = 0;
  int strip_w = 0, strip_h = 0;
  MenuBox popup_box;
};

Presenter g_presenter;

void DropMenu() {
  if (g_presenter.strip) SDL_DestroyTexture(g_presenter.strip);
  if (g_presenter.popup) SDL_DestroyTexture(g_presenter.popup);
  g_presenter.strip = g_presenter.popup = nullptr;
  g_presenter.strip_pixels.clear();
  g_presenter.popup_pixels.clear();
  g_presenter.menu_made = false;
  g_presenter.strip_w = g_presenter.strip_h = 0;
  g_presenter.popup_box = MenuBox{};
}

void DropFrame() {
  if (g_presenter.texture) SDL_DestroyTexture(g_presenter.texture);
  g_presenter.texture = nullptr;
  g_presenter.frame.clear();
  g_presenter.shown_valid = false;
  g_presenter.tex_w = g_presenter.tex_h = 0;
  g_presenter.has_frame = false;
  DropMenu();
}

void DropPresenter() {
  DropFrame();
  if (g_presenter.renderer) SDL_DestroyRenderer(g_presenter.renderer);
  g_presenter.renderer = nullptr;
  g_presenter.ready = false;
}

SDL_Texture* MakeTexture(const std::vector<uint32_t>& pixels, int w, int h) {
  if (!g_presenter.renderer || w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * h) {
    return nullptr;
  }
  SDL_Texture* t =
      SDL_CreateTexture(g_presenter.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (t) SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
  return t;
}

// Makes the strip's and the open menu's pixels (and textures) anew when the menu has changed.
void UpdateMenu(int output_w) {
  const int h = StripHeight();
  if (h == 0) {
    DropMenu();
    return;
  }
  const uint32_t rev = MenuBarRevision();
  if (g_presenter.menu_made && rev == g_presenter.menu_revision && g_presenter.strip_w == output_w) return;
  DropMenu();
  g_presenter.menu_made = true;
  g_presenter.menu_revision = rev;
  RenderMenuStrip(output_w, &g_presenter.strip_pixels);
  g_presenter.strip = MakeTexture(g_presenter.strip_pixels, output_w, h);
  g_presenter.strip_w = output_w;
  g_presenter.strip_h = h;
  const MenuLayout layout = ComputeMenuLayout();
  if (layout.popup.w > 0) {
    RenderMenuPopup(layout, &g_presenter.popup_pixels);
    g_presenter.popup = MakeTexture(g_presenter.popup_pixels, layout.popup.w, layout.popup.h);
    g_presenter.popup_box = layout.popup;
  }
}

// Copies pixels (w x h, ARGB) into the window surface at dst, scaled to dst's size.
void BlitToSurface(SDL_Surface* target, const uint32_t* pixels, int w, int h, SDL_Rect dst) {
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32,
                                                        w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!src) return;
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  if (dst.w == w && dst.h == h) {
    SDL_BlitSurface(src, nullptr, target, &dst);
  } else {
    SDL_BlitScaled(src, nullptr, target, &dst);
  }
  SDL_FreeSurface(src);
}

// Draws the kept frame, the strip and the open menu, and shows them.
void Compose() {
  int aw = 0, ah = 0;
  SDL_Surface* surface = nullptr;
  if (g_presenter.kind == GpuPresenter::Reference) {
    surface = SDL_GetWindowSurface(g_presenter.window);
    if (!surface) return;
    aw = surface->w;
    ah = surface->h;
  } else if (SDL_GetRendererOutputSize(g_presenter.renderer, &aw, &ah) != 0) {
    return;
  }
  UpdateMenu(aw);
  const int strip = g_presenter.strip_h;
  const GpuPresentTransform t =
      GpuComputePresentTransform(g_presenter.tex_w, g_presenter.tex_h, aw, ah - strip, g_presenter.fit);
  const SDL_Rect dst{t.offset_x, t.offset_y + strip, t.width, t.height};
  const SDL_Rect strip_rect{0, 0, g_presenter.strip_w, g_presenter.strip_h};
  const MenuBox& b = g_presenter.popup_box;
  const SDL_Rect popup_rect{b.x, b.y, b.w, b.h};
  if (surface) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (g_presenter.has_frame) {
      BlitToSurface(surface, g_presenter.frame.data(), g_presenter.tex_w, g_presenter.tex_h, dst);
    }
    if (strip > 0) BlitToSurface(surface, g_presenter.strip_pixels.data(), g_presenter.strip_w, strip, strip_rect);
    if (b.w > 0) BlitToSurface(surface, g_presenter.popup_pixels.data(), b.w, b.h, popup_rect);
    SDL_UpdateWindowSurface(g_presenter.window);
  } else {
    SDL_SetRenderDrawColor(g_presenter.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_presenter.renderer);
    if (g_presenter.has_frame) SDL_RenderCopy(g_presenter.renderer, g_presenter.texture, nullptr, &dst);
    if (g_presenter.strip) SDL_RenderCopy(g_presenter.renderer, g_presenter.strip, nullptr, &strip_rect);
    if (g_presenter.popup) SDL_RenderCopy(g_presenter.renderer, g_presenter.popup, nullptr, &popup_rect);
    SDL_RenderPresent(g_presenter.renderer);
  }
  SetPresentTransform(PresentRect{dst.x, dst.y, dst.w, dst.h});
  g_presenter.shown_valid = true;
}

// Test and diagnosis switch: GAME_PRESENTER=accelerated|software|reference makes the window's
// first presenter that kind whatever the machine has.
bool ForcedKind(GpuPresenter* kind) {
  const char* v = SDL_getenv("GAME_PRESENTER");
  if (!v) return false;
  if (SDL_strcmp(v, "accelerated") == 0) *kind = GpuPresenter::Accelerated;
  else if (SDL_strcmp(v, "software") == 0) *kind = GpuPresenter::Software;
  else if (SDL_strcmp(v, "reference") == 0) *kind = GpuPresenter::Reference;
  else return false;
  return true;
}

bool EnsurePresenter(GpuPresenter kind) {
  if (g_presenter.ready && g_presenter.kind == kind) return true;
  DropPresenter();
  g_presenter.kind = kind;
  // The window's own surface, for the reference presenter and SDL's software renderer: SDL would
  // otherwise open a GL context first to decide whether to draw the surface through GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (kind == GpuPresenter::Reference) {
    g_presenter.ready = SDL_GetWindowSurface(g_presenter.window) != nullptr;
    return g_presenter.ready;
  }
  const Uint32 flags = kind == GpuPresenter::Accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
  g_presenter.renderer = SDL_CreateRenderer(g_presenter.window, -1, flags);
  g_presenter.ready = g_presenter.renderer != nullptr;
  return g_presenter.ready;
}

bool EnsureFrame(int w, int h) {
  if (g_presenter.tex_w == w && g_presenter.tex_h == h &&
      (g_presenter.texture || g_presenter.kind == GpuPresenter::Reference)) {
    return true;
  }
  DropFrame();
  g_presenter.frame.assign(static_cast<size_t>(w) * h, 0u);
  if (g_presenter.kind != GpuPresenter::Reference) {
    g_presenter.texture = SDL_CreateTexture(g_presenter.renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!g_presenter.texture) return false;
    SDL_SetTextureBlendMode(g_presenter.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(g_presenter.texture, SDL_ScaleModeLinear);
  }
  g_presenter.tex_w = w;
  g_presenter.tex_h = h;
  return true;
}

bool Upload(const uint32_t* pixels, int width, int height) {
  std::memcpy(g_presenter.frame.data(), pixels, static_cast<size_t>(width) * height * 4);
  if (g_presenter.kind == GpuPresenter::Reference) return true;
  return SDL_UpdateTexture(g_presenter.texture, nullptr, pixels, width * 4) == 0;
}

// The window shows exactly this frame already: nothing to send to the display. (A frame drawn
// again without change, as the waits redraw theirs, costs a comparison instead of a present.)
// The window shows the last frame as composed, with the same fit and menu.
bool ShownAsComposed(int width, int height, GpuFit fit) {
  return g_presenter.shown_valid && g_presenter.has_frame && g_presenter.tex_w == width &&
         g_presenter.tex_h == height && g_presenter.fit == fit &&
         MenuBarRevision() == g_presenter.menu_revision && g_presenter.strip_h == StripHeight();
}

bool Empty(const GpuRect& r) { return r.left >= r.right || r.top >= r.bottom; }

// Sends only the changed rectangle of an unscaled frame into the window surface.
bool PresentPart(const uint32_t* pixels, int width, const GpuRect& r) {
  SDL_Surface* surface = SDL_GetWindowSurface(g_presenter.window);
  if (!surface) return false;
  const GpuPresentTransform t = GpuComputePresentTransform(
      g_presenter.tex_w, g_presenter.tex_h, surface->w, surface->h - g_presenter.strip_h, g_presenter.fit);
  if (t.width != g_presenter.tex_w || t.height != g_presenter.tex_h) return false;
  for (int y = r.top; y < r.bottom; ++y) {
    std::memcpy(&g_presenter.frame[static_cast<size_t>(y) * width + r.left],
                pixels + static_cast<size_t>(y) * width + r.left, static_cast<size_t>(r.Width()) * 4);
  }
  SDL_Rect dst{t.offset_x + r.left, t.offset_y + g_presenter.strip_h + r.top, r.Width(), r.Height()};
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
      &g_presenter.frame[static_cast<size_t>(r.top) * width + r.left], r.Width(), r.Height(), 32,
      width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!src) return false;
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(src, nullptr, surface, &dst);
  SDL_FreeSurface(src);
  return SDL_UpdateWindowSurfaceRects(g_presenter.window, &dst, 1) == 0;
}

}  // namespace

bool GpuWindowAccelerated() {
  if (!g_presenter.window) return true;
  const char* soft = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
  if (soft && *soft && SDL_strcmp(soft, "0") != 0) return false;
  const char* gallium = SDL_getenv("GALLIUM_DRIVER");
  if (gallium && (SDL_strcmp(gallium, "llvmpipe") == 0 || SDL_strcmp(gallium, "softpipe") == 0)) return false;
  // Without a render node Mesa draws with its software rasteriser: no GPU to gain from.
  bool node = false;
  for (int i = 128; i < 136 && !node; ++i) {
    char path[32];
    SDL_snprintf(path, sizeof path, "/dev/dri/renderD%d", i);
    if (SDL_RWops* f = SDL_RWFromFile(path, "rb")) {
      SDL_RWclose(f);
      node = true;
    }
  }
  if (!node) return false;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED)) return true;
  }
  return false;
}

void GpuAttachWindow(SDL_Window* window) {
  if (window == g_presenter.window) return;
  DropPresenter();
  g_presenter.window = window;
  if (!window) return;
  GpuPresenter kind = GpuWindowAccelerated() ? GpuPresenter::Accelerated : GpuPresenter::Reference;
  ForcedKind(&kind);
  EnsurePresenter(kind);
}

bool GpuWindowAttached() { return g_presenter.window != nullptr; }

bool GpuPreparePresenter(GpuPresenter presenter) {
  if (!g_presenter.window) return true;
  return EnsurePresenter(presenter);
}

bool GpuPresenterStreams(GpuPresenter presenter) {
  if (!g_presenter.window) return true;
  if (!EnsurePresenter(presenter)) return false;
  if (presenter == GpuPresenter::Reference) return true;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(g_presenter.renderer, &info) != 0) return false;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) return true;
  }
  return false;
}

bool GpuPresentToWindow(const uint32_t* pixels, int width, int height, GpuFit fit,
                        GpuPresenter presenter, const GpuRect* changed) {
  if (!g_presenter.window) return false;
  if (!EnsurePresenter(presenter) || !EnsureFrame(width, height)) return true;
  if (ShownAsComposed(width, height, fit)) {
    if (changed == nullptr) {
      // Not told: a frame equal to the one shown is not sent again.
      if (std::memcmp(g_presenter.frame.data(), pixels, static_cast<size_t>(width) * height * 4) == 0) {
        return true;
      }
    } else if (Empty(*changed)) {
      return true;
    } else if (g_presenter.kind == GpuPresenter::Reference && PresentPart(pixels, width, *changed)) {
      return true;
    }
  }
  if (!Upload(pixels, width, height)) {
    // A renderer whose device was reset loses its textures: make the texture again once.
    DropFrame();
    if (!EnsureFrame(width, height) || !Upload(pixels, width, height)) return true;
  }
  g_presenter.fit = fit;
  g_presenter.has_frame = true;
  Compose();
  return true;
}

void GpuWindowDamaged() { g_presenter.shown_valid = false; }

void GpuWindowTexturesLost() {
  if (g_presenter.window) DropFrame();
}

void GpuRefreshWindow() {
  if (!g_presenter.window || !g_presenter.ready || !g_presenter.has_frame) return;
  if (MenuBarRevision() == g_presenter.menu_revision && g_presenter.strip_h == StripHeight()) return;
  Compose();
}

}  // namespace plat
