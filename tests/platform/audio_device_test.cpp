// The sdl audio device over SDL's dummy driver, in real time: while nothing plays its stream
// closes after the grace (no device thread left mixing silence), the next Play opens it again
// before it returns, and the sound is mixed from where it stood.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/backend.h"

namespace plat {
namespace {

// Threads of this process named as SDL names its playback threads.
int SdlAudioThreads() {
  int n = 0;
  DIR* d = opendir("/proc/self/task");
  if (!d) return -1;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    n += name.rfind("SDLAudioP", 0) == 0;
  }
  closedir(d);
  return n;
}

template <typename F>
bool Within(int ms, F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(AudioDeviceTest, StreamClosesWhileNothingPlaysAndOpensWithTheNextPlay) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  InitPlatform(Backend::Sdl);
  SetAudioIdleGrace(50);
  ASSERT_TRUE(OpenAudio());
  // (The device thread names itself once it runs.)
  EXPECT_TRUE(Within(5000, [] { return SdlAudioThreads() == 1; }));
  // Nothing plays: closed after the grace, the device still counts as open.
  ASSERT_TRUE(Within(5000, [] { return AudioStreamSuspended(); }));
  EXPECT_TRUE(AudioIsOpen());
  EXPECT_EQ(SdlAudioThreads(), 0);

  auto buffer = SoundBuffer::Create({44100, 16, 2}, 44100 * 4);
  ASSERT_TRUE(buffer);
  ASSERT_TRUE(buffer->Play(true));
  EXPECT_FALSE(AudioStreamSuspended());  // open again before Play returned
  EXPECT_TRUE(Within(5000, [] { return SdlAudioThreads() == 1; }));
  uint32_t play = 0;
  ASSERT_TRUE(Within(5000, [&] {
    buffer->GetCurrentPosition(&play, nullptr);
    return play > 0;
  }));
  // Playing: it stays open well past the grace.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(AudioStreamSuspended());

  buffer->Stop();
  ASSERT_TRUE(Within(5000, [] { return AudioStreamSuspended(); }));
  // A buffer played to its end closes it the same way.
  auto once = SoundBuffer::Create({44100, 16, 2}, 4410 * 4);
  ASSERT_TRUE(once->Play(false));
  EXPECT_FALSE(AudioStreamSuspended());
  ASSERT_TRUE(Within(5000, [&] { return !once->IsPlaying(); }));
  ASSERT_TRUE(Within(5000, [] { return AudioStreamSuspended(); }));

  CloseAudio();
  EXPECT_FALSE(AudioIsOpen());
  EXPECT_FALSE(AudioStreamSuspended());
  SetAudioIdleGrace(kAudioIdleGraceMs);
  ShutdownPlatform();
}

}  // namespace
}  // namespace plat
