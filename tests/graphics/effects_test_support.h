// Shared set-up of the effect tests: the scene harness on a fresh virtual clock with a main window
// whose procedure plays the input handlers (a click that ends a wait, the finish state, a jump of
// the clock), a draw log of every picture drawn per presented frame, and a recording sound
// back-end.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/scene_test_support.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/options.h"
#include "shell/game_state.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"

namespace effecttest {

// One draw: the picture's name (its leaf), where, and its modulation colour.
struct Draw {
  std::string leaf;
  float x, y;
  uint32_t colour;
  float scaleX;
};
// Draws grouped by the frame that presented them (frames[k] holds the draws of the k-th frame
// presented after the log was cleared, counted from 0).
struct DrawLog {
  std::vector<std::vector<Draw>> frames{{}};
  uint64_t base = 0;
};
inline DrawLog& Log() {
  static DrawLog log;
  return log;
}
inline void ClearLog() {
  Log().frames.assign(1, {});
  Log().base = g_Device != nullptr ? g_Device->PresentCount() : 0;
}
inline void RecordDraw(const char* name, float x, float y, uint32_t colour, float sx, float) {
  DrawLog& log = Log();
  const size_t frame = size_t(g_Device->PresentCount() - log.base);
  if (log.frames.size() <= frame) log.frames.resize(frame + 1);
  const char* slash = std::strrchr(name, '\\');
  log.frames[frame].push_back({slash != nullptr ? slash + 1 : name, x, y, colour, sx});
}
// "LEAF:COLOUR" for every draw of a frame, space-separated.
inline std::string Sequence(const std::vector<Draw>& frame) {
  std::string s;
  for (const Draw& d : frame) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%s:%08X", s.empty() ? "" : " ", d.leaf.c_str(), d.colour);
    s += text;
  }
  return s;
}

// Messages the test window procedure acts on, as the input handlers would.
constexpr uint32_t kClick = plat::msg::kUser + 10;       // ends a wait of kind 1 or 2
constexpr uint32_t kFinish = plat::msg::kUser + 11;      // running state -> its finish value
constexpr uint32_t kClockJump = plat::msg::kUser + 12;   // the machine stalls wparam ms
constexpr uint32_t kDeactivate = plat::msg::kUser + 13;  // the window loses the focus

inline intptr_t EffectWindowProc(plat::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  switch (id) {
    case kClick:
      g_InputInterrupt = kInterruptNow;
      return 0;
    case kFinish:
      if (g_EffectState == 1 || g_EffectState == 5 || g_EffectState == 11) ++g_EffectState;
      return 0;
    case kClockJump:
      plat::Sleep(static_cast<uint32_t>(wp));
      return 0;
    case kDeactivate:
      g_WindowActive = 0;
      if (g_EffectState == 1 || g_EffectState == 11) ++g_EffectState;
      return 0;
    default:
      return plat::DefaultWindowProc(w, id, wp, lp);
  }
}

// A sound back-end that keeps what it is told: every volume and stop, every play.
class SoundRecorder final : public SoundBackend {
 public:
  struct Call {
    std::string op;
    int channel;
    int32_t value;
  };
  bool CreateDevice(plat::AudioCaps*, int*) override { return true; }
  void DeleteDevice() override {}
  void CreateVoicePlayer() override {}
  bool HasChannel(int) override { return true; }
  void CreateChannel(int) override {}
  bool HasBuffer(int) override { return true; }
  int Play(int c, const char*, int, int32_t v) override { return Add({"play", c, v}), 1; }
  int PlayVoice(int, uint32_t, int, int32_t) override { return 1; }
  void Stop(int c) override { Add({"stop", c, 0}); }
  void SetPlaysLeft(int, int) override {}
  void SetVolume(int c, int32_t v) override { Add({"vol", c, v}); }
  int32_t GetVolume(int) override { return 0; }
  std::vector<Call> Take() {
    std::lock_guard<std::mutex> l(m_);
    auto r = calls_;
    calls_.clear();
    return r;
  }
  std::vector<int32_t> Volumes(int channel) {
    std::vector<int32_t> v;
    for (const Call& c : Take()) {
      if (c.op == "vol" && c.channel == channel) v.push_back(c.value);
    }
    return v;
  }

 private:
  void Add(Call c) {
    std::lock_guard<std::mutex> l(m_);
    calls_.push_back(std::move(c));
  }
  std::mutex m_;
  std::vector<Call> calls_;
};

// The recorder in place of the DirectSound channels while this lives: sound set up, the
// DirectSound path, music on, music at -1000 and voice effects at -500 by a master of 100 %.
struct RecordedSound {
  SoundRecorder rec;
  SoundBackend* saved = g_SoundBackend;
  RecordedSound() {
    g_SoundBackend = &rec;
    g_SoundSetupDone = 1;
    g_OptDsNoUse = 0;
    g_DsState = 1;
    g_OptBgm = 1;
    g_ChannelVolume[0] = -1000;
    g_ChannelVolume[1] = -500;
    g_MasterVolume = 100;
  }
  ~RecordedSound() {
    g_SoundBackend = saved;
    g_BgmNo = 0;
    g_BgmFade = g_VseFade = 0;
    g_BgmFadeCtl = g_VseFadeCtl = FadeControl{};
    g_BgmQueued = g_VseQueued = QueuedSound{};
  }
};

class EffectTest : public ::testing::Test, public scenetest::SceneHarness {
 protected:
  void SetUp() override {
    plat::headless::Reset();
    if (!plat::MainWindowExists()) plat::CreateMainWindow("test", 800, 600, 0, 0);
    plat::SetWindowProc(plat::kMainWindow, EffectWindowProc);
    StartScene();
    g_EffectState = 0;
    g_InputInterrupt = 0;
    ClearLog();
    g_PictureDrawHook = RecordDraw;
  }
  void TearDown() override {
    g_PictureDrawHook = nullptr;
    g_EffectState = 0;
    g_InputInterrupt = 0;
    g_WindowActive = 1;
    StopScene();
    plat::SetWindowProc(plat::kMainWindow, nullptr);
  }
  // Posts id to the main window at virtual time t.
  static void At(uint32_t t, uint32_t id, uintptr_t wp = 0) {
    plat::Message m;
    m.window = plat::kMainWindow;
    m.id = id;
    m.wparam = wp;
    plat::headless::ScheduleMessage(t, m);
  }
  // Frames presented since the log was cleared.
  size_t Frames() const { return size_t(g_Device->PresentCount() - Log().base); }
  // The draws of the k-th frame presented since the log was cleared (k from 0).
  const std::vector<Draw>& FrameDraws(size_t k) const {
    static const std::vector<Draw> none;
    return k < Log().frames.size() ? Log().frames[k] : none;
  }
  // The scene on screen at once from the records (slots 1-3, background).
  static void Stand(const char* c1, const char* c2, const char* c3, const char* bg) {
    for (SceneLayer& l : g_SceneLayers) l.position = 1;
    ScriptShowStanding(c1, c2, c3, bg, 0, 0, 0);
  }
};

}  // namespace effecttest
