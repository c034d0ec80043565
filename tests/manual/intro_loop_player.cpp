// Plays a piece of music with an intro and a loop through channel 0 on the real audio device for
// a few seconds. Not run in CI.
//
//   intro_loop_player [seconds] [intro.ogg]
// Without a file it makes an intro (a rising tone) and a loop (two alternating tones) itself;
// with one, the loop file is the same name with "L" before the extension.
//
// Build (from the repository root):
//   cmake -S tests/manual -B build/manual && cmake --build build/manual -j6 --target intro_loop_player
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gamekit/sound_writer.h"
#include "gamekit/voice_writer.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "save/options.h"
#include "shell/waits.h"
#include "sound/dir_snd.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 8;
  plat::InitPlatform(plat::Backend::Sdl);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "intro_loop_player";
  std::filesystem::create_directories(dir);
  if (!gamekit::WriteFormatTemplates(dir.string())) return 1;
  g_InstVoice1 = 1;
  std::snprintf(g_InstallDir, sizeof g_InstallDir, "%s/", dir.c_str());

  std::string intro;
  if (argc > 2) {
    intro = argv[2];
  } else {
    intro = (dir / "music.ogg").string();
    std::vector<int16_t> a = gamekit::Sine(44100, 2, 44100, 330, 6000);
    std::vector<int16_t> b = gamekit::Sine(22050, 2, 44100, 440, 6000);
    std::vector<int16_t> c = gamekit::Sine(22050, 2, 44100, 550, 6000);
    b.insert(b.end(), c.begin(), c.end());
    gamekit::WriteFileBytes(intro, gamekit::EncodeOgg(a, 44100, 2));
    gamekit::WriteFileBytes((dir / "musicL.ogg").string(), gamekit::EncodeOgg(b, 44100, 2));
  }

  SndDevice device(0);
  if (!device.m_device) {
    std::fprintf(stderr, "no audio device\n");
    return 1;
  }
  DirSnd music(&device, 0, 0);
  g_BgmIntroLoop = 1;
  if (!music.Play(intro.c_str(), kPlaysEndless, 0)) {
    std::fprintf(stderr, "cannot play %s\n", intro.c_str());
    return 1;
  }
  std::printf("playing %s for %d s\n", intro.c_str(), seconds);
  const uint32_t start = plat::NowMs();
  while (plat::NowMs() - start < static_cast<uint32_t>(seconds) * 1000u) {
    plat::Sleep(20);
    PumpMessages();
  }
  music.Stop(0);
  plat::ShutdownPlatform();
  return 0;
}
