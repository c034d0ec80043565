// The yardstick of start-up, idle and memory: a bare SDL2 program that opens an 800 x 600 window,
// presents one frame and then only waits for events (until it is closed or sent SIGTERM).
//   bare_window [default|accelerated|software|reference|auto]   how the frame is shown: SDL's
//       default renderer (what a plain SDL2 program gets; the default), its GPU or software
//       renderer, the window surface, or as the game chooses (GPU only with a render node)
//   bare_window --write-bmp PATH                   writes an 800 x 600 24-bit picture and ends
#include <SDL.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

bool HasRenderNode() {
  for (int i = 128; i < 136; ++i) {
    char path[32];
    SDL_snprintf(path, sizeof path, "/dev/dri/renderD%d", i);
    if (access(path, R_OK) == 0) return true;
  }
  return false;
}

std::vector<uint32_t> Picture() {
  std::vector<uint32_t> px(800 * 600);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) px[y * 800 + x] = 0xFF000000u | (x * 255 / 799) << 16 | (y * 255 / 599) << 8 | 0x60;
  }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint32_t> pixels = Picture();
  if (argc == 3 && std::strcmp(argv[1], "--write-bmp") == 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 800, 600, 32, 3200,
                                                        SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* rgb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_BGR24, 0) : nullptr;
    const int ok = rgb && SDL_SaveBMP(rgb, argv[2]) == 0;
    return ok ? 0 : 1;
  }
  const char* kind = argc > 1 ? argv[1] : "default";
  if (std::strcmp(kind, "auto") == 0) kind = HasRenderNode() ? "accelerated" : "reference";
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  if (std::strcmp(kind, "default") != 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, 0);
  if (!window) return 1;
  if (std::strcmp(kind, "reference") == 0) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 800, 600, 32, 3200,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface || !src) return 1;
    SDL_BlitSurface(src, nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(window);
  } else {
    const Uint32 flags = std::strcmp(kind, "software") == 0      ? SDL_RENDERER_SOFTWARE
                         : std::strcmp(kind, "accelerated") == 0 ? SDL_RENDERER_ACCELERATED
                                                                 : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) return 1;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, 800, 600);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 3200);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
  }
  SDL_Quit();
  return 0;
}
