// The sound set-up of the start-up and the DirectSound back-end of sound control.
#include "sound/sound_setup.h"

#include <mutex>

#include "platform/codepage.h"
#include "save/options.h"
#include "shell/msg_box.h"
#include "sound/dir_snd.h"
#include "sound/dir_vsnd.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"
#include "sound/sound_lock.h"
#include "sound/wave_out.h"

// Finds out at start-up what DirectSound can do, fits the sound options to it and offers the
// channels to sound control through one SoundBackend. SoundSetup leaves its verdict in g_DsState:
// 0 no device, 1 usable, 2 or 3 a device whose caps fall short. SoundStartupSetup keeps the order
// the steps rely on: the state first, then the decisions based on it, then the waveOut players
// chosen by g_OptDsNoUse and the state. Channels 0 to 2 are DirSnd objects, channel 3 is the voice
// player.
int32_t g_DsState = 0;

namespace {

class DirectSound final : public SoundBackend {
 public:
  bool CreateDevice(plat::AudioCaps* caps, int* driver_flag) override {
    if (g_SndDevice == nullptr) g_SndDevice = new SndDevice(plat::kMainWindow);
    // An object without a device is deleted at once, so the null checks on g_SndDevice in the
    // other methods are enough to tell that there is none.
    if (!g_SndDevice->m_device) {
      delete g_SndDevice;
      g_SndDevice = nullptr;
      return false;
    }
    *caps = g_SndDevice->m_caps;
    *driver_flag = g_SndDevice->m_driverFlag;
    return true;
  }
  void DeleteDevice() override {
    delete g_SndDevice;
    g_SndDevice = nullptr;
  }
  void CreateVoicePlayer() override {
    if (g_VoicePlayer != nullptr || g_SndDevice == nullptr) return;
    auto* v = new DirVSnd(g_SndDevice, plat::kMainWindow, 3);
    // The player is built before the lock is taken; the lock covers only the moment the pointer
    // becomes visible.
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    g_VoicePlayer = v;
  }
  bool HasChannel(int channel) override {
    if (channel == 3) return g_VoicePlayer != nullptr;
    return channel >= 0 && channel < 3 && g_SndChannel[channel] != nullptr;
  }
  void CreateChannel(int channel) override {
    if (channel < 0 || channel > 2 || g_SndChannel[channel] != nullptr || g_SndDevice == nullptr) return;
    auto* c = new DirSnd(g_SndDevice, plat::kMainWindow, channel);
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    g_SndChannel[channel] = c;
  }
  bool HasBuffer(int channel) override { return Buffer(channel) != nullptr; }
  int Play(int channel, const char* path, int plays, int32_t volume) override {
    if (channel < 0 || channel > 2 || g_SndChannel[channel] == nullptr) return 0;
    return g_SndChannel[channel]->Play(path, plays, volume);
  }
  int PlayVoice(int archive, uint32_t offset, int plays, int32_t volume) override {
    return g_VoicePlayer != nullptr ? g_VoicePlayer->Play(archive, offset, plays, volume) : 0;
  }
  void Stop(int channel) override {
    if (channel == 3) {
      if (g_VoicePlayer != nullptr) g_VoicePlayer->Stop(0);
    } else if (channel >= 0 && channel < 3 && g_SndChannel[channel] != nullptr) {
      g_SndChannel[channel]->Stop(0);
    }
  }
  void SetPlaysLeft(int channel, int plays) override {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    if (channel == 3) {
      if (g_VoicePlayer != nullptr) g_VoicePlayer->SetPlaysLeft(plays);
    } else if (channel >= 0 && channel < 3 && g_SndChannel[channel] != nullptr) {
      g_SndChannel[channel]->SetPlaysLeft(plays);
    }
  }
  void SetVolume(int channel, int32_t centibels) override {
    // Works on a copied handle, which keeps the buffer alive through the call even if another
    // thread replaces it meanwhile.
    if (auto b = Buffer(channel)) b->SetVolume(centibels);
  }
  int32_t GetVolume(int channel) override {
    auto b = Buffer(channel);
    return b != nullptr ? b->GetVolume() : -10000;
  }
  bool IsPlaying(int channel) override {
    StreamWorker* w = nullptr;
    if (channel == 3) {
      w = g_VoicePlayer;
    } else if (channel >= 0 && channel < 3) {
      w = g_SndChannel[channel];
    }
    if (w == nullptr) return false;
    // A worker that still runs counts as playing, even when its buffer has already stopped.
    if (w->WorkerRunning()) return true;
    auto b = Buffer(channel);
    return b != nullptr && b->IsPlaying();
  }

 private:
  // Null for an unknown channel, a missing one and one without a buffer, so callers need a single
  // test. StreamWorker::Buffer() takes the same lock again, which works because it is recursive.
  std::shared_ptr<plat::SoundBuffer> Buffer(int channel) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    if (channel == 3) return g_VoicePlayer != nullptr ? g_VoicePlayer->Buffer() : nullptr;
    if (channel < 0 || channel > 2 || g_SndChannel[channel] == nullptr) return nullptr;
    return g_SndChannel[channel]->Buffer();
  }
};

constexpr const char* kNoticeCaption = "VESKA";

void Notice(const char* utf8) { MsgBox(plat::Utf8ToCp932(utf8).c_str(), kNoticeCaption, 0); }

void Store(int key, int32_t* value, int32_t v) {
  *value = v;
  SetOption(key, v);
}

// The option holds two values; the second is passed along unchanged when the first is rewritten.
void StoreDsNoUse(int32_t v) {
  g_OptDsNoUse = v;
  SetOption(kOptDsNoUse, v, g_OptDsNoUse2);
}

}  // namespace

// The static is built on the first call, so the back-end exists by the time the initialiser of
// g_SoundBackend receives its address.
SoundBackend* DirectSoundBackend() {
  static DirectSound backend;
  return &backend;
}

SoundBackend* g_SoundBackend = DirectSoundBackend();

void SoundSetup() {
  g_SoundSetupDone = 1;
  plat::AudioCaps caps;
  int driver = -1;
  g_DsState = 1;
  // Tested first, because the DirectSound back-end fills caps only on success. Where both tests
  // below apply, the rates decide: 3, not 2.
  if (!g_SoundBackend->CreateDevice(&caps, &driver)) {
    g_DsState = 0;
  } else if (caps.min_secondary_rate == 0 && caps.max_secondary_rate == 0) {
    g_DsState = 3;
  } else if ((caps.flags & 0xF00) == 0) {
    g_DsState = 2;
  }
  g_OptDsNoUse = OptionValue(kOptDsNoUse, 0);
  g_OptDsNoUse2 = OptionValue(kOptDsNoUse, 1);
  // The one system-specific correction (an old system with a weak mixer) never applies here.
  if (g_OptDsNoUse == 0 && g_DsState != 0 && g_DsState != 1 && driver == 1) {
    StoreDsNoUse(3);
  } else if (g_OptDsNoUse == 3) {
    // Turns a 3 read from the options into 1. A 3 stored by the branch above stays for this run
    // and is changed at the next start.
    StoreDsNoUse(1);
  }
  if (g_InstVoice2 == 1) g_SoundBackend->CreateVoicePlayer();
}

void ApplySoundDecisions(int32_t ds_state) {
  g_OptDsMessage = OptionValue(kOptDsMessage);
  g_OptSoundOpt = OptionValue(kOptSoundOpt);
  if (ds_state == 0) {
    // Both marks must match for the notice to be skipped: the first one leaves 1 and 0 behind, so
    // the next start in the same state is quiet. The switches below are stored either way.
    if (!(g_OptDsMessage == 1 && g_OptSoundOpt == 0)) {
      Notice("サウンドドライバが見つかりませんでした。\n"
             "この環境ではサウンドを再生できません。\n"
             "サウンドの設定を変更します。");
      Store(kOptDsMessage, &g_OptDsMessage, 1);
      Store(kOptSoundOpt, &g_OptSoundOpt, 0);
    }
    Store(kOptVoice, &g_OptVoice, 1);
    Store(kOptSe, &g_OptSe, 1);
    Store(kOptBgm, &g_OptBgm, 2);
  } else if ((ds_state == 2 || ds_state == 3) && g_OptDsNoUse == 0) {
    if (!(g_OptDsMessage == 1 && g_OptSoundOpt == 1)) {
      Notice("お使いのサウンドドライバでは、DirectSoundで\n"
             "複数の音を同時に再生できません。\n"
             "ドライバを更新すると改善する場合があります。\n"
             "このゲームは複数の音を同時に再生しますが、\n"
             "この環境では一つしか再生できないため、\n"
             "サウンドの設定を変更します。");
      Store(kOptDsMessage, &g_OptDsMessage, 1);
      Store(kOptSoundOpt, &g_OptSoundOpt, 1);
    }
    // Leaves at most one kind of sound on, giving up the effects first and then the music; the
    // voice is not touched. Music is on at 1, the other two at 0. With all three on the count goes
    // 3, 2, 1 and the voice remains.
    for (;;) {
      const int on = (g_OptBgm == 1) + (g_OptSe == 0) + (g_OptVoice == 0);
      if (on <= 1) break;
      if (g_OptSe == 0) Store(kOptSe, &g_OptSe, 1);
      else Store(kOptBgm, &g_OptBgm, 2);
    }
  } else if (g_OptSoundOpt != 3) {
    // Resets the mark, so that a later start in state 0, or in 2 or 3 without DSNOUSE, shows its
    // notice again.
    Store(kOptSoundOpt, &g_OptSoundOpt, 3);
  }
}

void SetupWavePlayers() {
  if (g_OptDsNoUse != 0) {
    // These types are the ones CloseWavePlayer sorts by, so the two must be changed together.
    g_WaveSe.Init(2);
    g_WaveBgm.Init(0);
    g_WaveVoice.Init(3);
  } else if (g_DsState != 1) {
    DeleteSoundDevice();
    g_WaveSe.Init(0);
  }
}

void SoundStartupSetup() {
  // Nothing is to be played: the first call runs SoundSetup, which has to set g_DsState before the
  // next line reads it.
  PlaySoundFile(nullptr, 0, 0);
  ApplySoundDecisions(g_DsState);
  if (g_InstVoice2 == 0) g_OptVoice = 1;  // for this run only
  SetupWavePlayers();
}

void InitWavePlayer(int which, int type) {
  WaveOut* p[] = {&g_WaveSe, &g_WaveBgm, &g_WaveVoice};
  if (which >= 0 && which < 3) p[which]->Init(type);
}

void DeleteSoundDevice() { g_SoundBackend->DeleteDevice(); }

void CloseWavePlayer(int type) {
  switch (type) {
    case 0:
      // Type 0 belongs to a different player in each set-up, so this test must agree with the one
      // in SetupWavePlayers.
      if (g_OptDsNoUse != 0) {
        g_WaveBgm.Close();
      } else {
        g_WaveSe.Close();  // the shared stream: music, a sound effect or a voice has ended
        SharedStreamClosed();
      }
      break;
    case 2:
      g_WaveSe.Close();
      break;
    case 3:
      g_WaveVoice.Close();
      break;
    default:
      break;
  }
}
