// Shared set-up of the sound command tests: the message fixture with a recording channel
// back-end (whether each channel object and buffer exists, whether it plays, every volume set,
// every play and stop; a stop posts the end notice), sound at known volumes, and a helper that runs one scenario.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_fixture.h"
#include "platform/queue.h"
#include "script/sound_commands.h"
#include "shell/utilities.h"

namespace soundtest {

class ChannelRecorder final : public SoundBackend {
 public:
  struct Call {
    std::string op;  // "play", "stop", "vol"
    int channel;
    int32_t value;   // the volume (play, vol)
    std::string path;
    int plays;
  };
  bool CreateDevice(plat::AudioCaps*, int*) override { return true; }
  void DeleteDevice() override {}
  void CreateVoicePlayer() override {}
  bool HasChannel(int c) override { return channel[c]; }
  void CreateChannel(int c) override { channel[c] = create_makes; }
  bool HasBuffer(int c) override { return buffer[c]; }
  int Play(int c, const char* path, int plays, int32_t v) override {
    calls.push_back({"play", c, v, path != nullptr ? path : "", plays});
    playing[c] = play_result != 0;
    return play_result;
  }
  int PlayVoice(int, uint32_t, int, int32_t) override { return 1; }
  // A stop of a sound that plays posts the channel's end notice, as a real worker does.
  void Stop(int c) override {
    calls.push_back({"stop", c, 0, "", 0});
    if (playing[c]) plat::PostMessage(plat::kMainWindow, plat::msg::kSoundEnd, 0xFFFA, c);
    playing[c] = false;
  }
  void SetPlaysLeft(int, int) override {}
  void SetVolume(int c, int32_t v) override { calls.push_back({"vol", c, v, "", 0}); }
  int32_t GetVolume(int) override { return 0; }
  bool IsPlaying(int c) override { return playing[c]; }

  std::vector<int32_t> Volumes(int c) const {
    std::vector<int32_t> v;
    for (const Call& call : calls) {
      if (call.op == "vol" && call.channel == c) v.push_back(call.value);
    }
    return v;
  }
  // The plays and stops of channel c in order, "play" / "stop".
  std::vector<std::string> Ops(int c) const {
    std::vector<std::string> v;
    for (const Call& call : calls) {
      if (call.op != "vol" && call.channel == c) v.push_back(call.op);
    }
    return v;
  }
  const Call* LastPlay(int c) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->op == "play" && it->channel == c) return &*it;
    }
    return nullptr;
  }

  bool channel[4] = {true, true, true, true};
  bool buffer[4] = {true, true, true, true};
  bool playing[4] = {};
  bool create_makes = true;
  int play_result = 1;
  std::vector<Call> calls;
};

inline ChannelRecorder& Channels() {
  static ChannelRecorder r;
  return r;
}

class SoundCommandFixture : public msgtest::MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    Channels() = ChannelRecorder{};
    g_SoundBackend = &Channels();
    g_ChannelVolume[0] = -1000;
    g_ChannelVolume[1] = -500;
    g_ChannelVolume[2] = -300;
    g_ChannelVolume[3] = 80;
    g_MasterVolume = 100;
    g_OptSe = 0;
    ResetSoundCommandState();
  }
  void TearDown() override {
    ResetSoundCommandState();
    MessageTest::TearDown();
  }
  static void ResetSoundCommandState() {
    g_BgmFadeCtl = g_VseFadeCtl = FadeControl{};
    g_BgmQueued = g_VseQueued = QueuedSound{};
    g_SavedBgmMode = g_SavedSeMode = g_SavedVoiceMode = g_SavedEffectSpeed = SavedSwitch{};
    g_SeQueueCount = g_SeQueueIndex = 0;
    for (auto& q : g_SeQueue) q[0] = '\0';
    g_ReadMode = 0;
  }
  // Runs the commands, then variable 5 = 9 (the next command ran), then the end.
  void Run(const std::vector<std::pair<uint16_t, std::vector<gamekit::Arg>>>& cmds) {
    gamekit::ScenarioBuilder b;
    for (const auto& c : cmds) b.Cmd(c.first, c.second);
    b.Cmd(156, {gamekit::Arg::Var(5), gamekit::Arg::Lit(9)});
    b.End();
    Load(b);
    g_StopFlag = 0;
    g_ResumeOp = 0;
    Channels().calls.clear();
    ScriptRun(0);
  }
  void Run(uint16_t code, std::vector<gamekit::Arg> args = {}) { Run({{code, std::move(args)}}); }
  static std::vector<gamekit::Arg> W(std::initializer_list<uint32_t> words) {
    std::vector<gamekit::Arg> v;
    for (uint32_t w : words) v.push_back(gamekit::Arg::W(w));
    return v;
  }
  bool NextCommandRan() const { return ScriptGetVar(5) == 9; }
  // Music n playing on its channel.
  static void MusicPlays(int n, int loops = 255) {
    g_BgmNo = g_BgmNoCopy = n;
    g_BgmParam = g_BgmLoops = loops;
    Channels().playing[0] = true;
  }
  static void EffectPlays(int n, int loops = 255) {
    g_VseNo = g_LoopVseNo = n;
    g_LoopVseParam = g_VseLoops = loops;
    Channels().playing[1] = true;
  }
};

}  // namespace soundtest
