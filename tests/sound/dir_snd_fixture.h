// Shared set-up of the channel tests: the headless device with capture, format templates in a
// temporary install folder, and a window procedure that records the end messages; and of the
// tests of sound control on the real channels, with the game's own window procedure.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamekit/sound_writer.h"
#include "gamekit/voice_writer.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "save/options.h"
#include "shell/menu_strings.h"
#include "shell/sound_calls.h"
#include "shell/waits.h"
#include "shell/wndproc.h"
#include "sound/ogg_stream.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"
#include "sound/sound_setup.h"

namespace soundtest {

inline std::vector<intptr_t> g_ends;  // lparam of every end message dispatched

inline intptr_t RecordEnds(plat::WindowHandle, uint32_t id, uintptr_t wparam, intptr_t lparam) {
  if (id == plat::msg::kSoundEnd && wparam == kSoundEndWparam) g_ends.push_back(lparam);
  return 0;
}

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::Reset();
    g_ends.clear();
    plat::SetWindowProc(plat::kMainWindow, RecordEnds);
    dir_ = std::filesystem::temp_directory_path() /
           ("snd_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(gamekit::WriteFormatTemplates(dir_.string()));
    g_InstVoice1 = 1;
    std::snprintf(g_InstallDir, sizeof g_InstallDir, "%s/", dir_.c_str());
    g_DsState = 1;
    device_ = new SndDevice(plat::kMainWindow);
    ASSERT_TRUE(device_->m_device);
    ASSERT_TRUE(device_->m_primary);
    plat::StartAudioCapture();
  }
  void TearDown() override {
    plat::StopAudioCapture();
    delete device_;
    std::filesystem::remove_all(dir_);
  }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string p = (dir_ / name).string();
    EXPECT_TRUE(gamekit::WriteFileBytes(p, bytes));
    return p;
  }

  // Lets virtual time run, dispatching window messages, until done() or the limit.
  template <class Done>
  void RunUntil(Done done, uint32_t limit_ms = 20000) {
    const uint32_t start = plat::NowMs();
    while (!done() && plat::NowMs() - start < limit_ms) {
      plat::Sleep(5);
      PumpMessages();
    }
    plat::Sleep(5);
    PumpMessages();
  }

  std::filesystem::path dir_;
  SndDevice* device_ = nullptr;
};

// Sound control over the DirectSound back-end and the fixture's device: music files under MUS,
// the end messages handled by the game's window procedure, the channels released at the end.
class ControlFixture : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    g_SoundBackend = DirectSoundBackend();
    g_SndDevice = device_;
    g_SoundSetupDone = 1;
    g_OptDsNoUse = 0;
    g_OptBgm = 1;
    g_InstMus = 1;
    g_FilePrefix = "";
    g_ChannelVolume[0] = 0;
    g_MasterVolume = 100;
    g_BgmNo = g_BgmLoops = g_BgmNoCopy = g_BgmParam = 0;
    plat::SetWindowProc(plat::kMainWindow, WndProc);
    std::filesystem::create_directories(dir_ / "MUS");
  }
  void TearDown() override {
    ReleaseSoundChannels();
    if (g_SndDevice != device_) device_ = nullptr;  // released with the rest
    g_SndDevice = nullptr;
    plat::SetWindowProc(plat::kMainWindow, nullptr);
    SoundFixture::TearDown();
  }
  // Lets virtual time run for ms, dispatching window messages.
  static void Run(uint32_t ms) {
    const uint32_t start = plat::NowMs();
    while (plat::NowMs() - start < ms) {
      plat::Sleep(10);
      PumpMessages();
    }
  }
};

// The whole decode of an Ogg image, 16-bit samples.
inline std::vector<int16_t> DecodeOgg(const std::vector<uint8_t>& ogg) {
  OggStream s;
  s.SetMemoryWindow(ogg.data(), ogg.size(), 0, static_cast<uint32_t>(ogg.size()));
  OggVorbis_File vf;
  std::vector<int16_t> out;
  if (s.Open(&vf) != 0) return out;
  std::vector<uint8_t> piece(4096);
  int32_t end = 0;
  while (!end) {
    const int32_t n = s.FillPcm(&vf, piece.data(), 4096, &end);
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n) / 2);
    std::memcpy(out.data() + at, piece.data(), static_cast<size_t>(n) & ~size_t{1});
  }
  ov_clear(&vf);
  return out;
}

// The left channel of the capture.
inline std::vector<int16_t> Left(const std::vector<int16_t>& stereo) {
  std::vector<int16_t> l;
  for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
  return l;
}

// Index of the first sample from which `want` is found in `got` (searching the first `slack`
// positions), or -1.
inline long FindRun(const std::vector<int16_t>& got, const std::vector<int16_t>& want, size_t slack = 4096) {
  for (size_t s = 0; s < slack && s + want.size() <= got.size(); ++s) {
    if (std::equal(want.begin(), want.end(), got.begin() + static_cast<long>(s))) return static_cast<long>(s);
  }
  return -1;
}

}  // namespace soundtest
