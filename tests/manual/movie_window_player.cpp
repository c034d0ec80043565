// Plays a movie file in a real window with real sound (the sdl backend) through the movie player,
// and writes the back buffer of one frame as a PNG. Not run in CI.
//
//   movie_window_player <movie> [frame-to-save.png [frame number]]
//
// Build (from the repository root):
//   cmake -S tests/manual -B build/manual && cmake --build build/manual -j6 --target movie_window_player
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/gfx_device.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/gpu.h"
#include "platform/movie.h"
#include "platform/window.h"
#include "save/options.h"
#include "sound/movie_player.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: movie_window_player <movie> [frame.png [n]]\n");
    return 2;
  }
  const std::string png = argc > 2 ? argv[2] : "";
  const int save_at = argc > 3 ? std::atoi(argv[3]) : 50;
  plat::InitPlatform(plat::Backend::Sdl);
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  if (!plat::CreateMainWindow("movie", 800, 600, plat::kWindowPosCentered, plat::kWindowPosCentered)) return 1;
  plat::ShowMainWindow();
  auto device = plat::GpuDevice::Create(800, 600, plat::GpuPresenter::Software);
  if (!device) return 1;
  g_Device = device.get();
  std::printf("sound device: %s\n", plat::OpenAudio() ? "open" : "none");
  int shown = 0;
  uint32_t first = 0, last = 0;
  plat::SetMoviePresentHookForTest([&](plat::GpuDevice& d) {
    if (shown == 0) first = plat::NowMs();
    last = plat::NowMs();
    if (++shown == save_at && !png.empty()) {
      plat::WritePngFile(png, d.BackBufferBits(), d.Width(), d.Height(), d.BackBufferPitch());
    }
  });
  const uint32_t t0 = plat::NowMs();
  MoviePlayer player;
  const int r = player.Play(argv[1], plat::kMainWindow, 0, 0, 255);
  std::printf("result %d after %u ms: %d frames shown from %u to %u ms\n", r, plat::NowMs() - t0, shown,
              first - t0, last - t0);
  plat::SetMoviePresentHookForTest(nullptr);
  g_Device = nullptr;
  device.reset();
  plat::CloseAudio();
  plat::ShutdownPlatform();
  return r == 1 ? 0 : 1;
}
