// Voices: the speaker groups, ducking the music and the voice effects while a voice speaks and
// bringing them back, stopping the voice, and taking the end notices out of the queue.
#include <cstring>
#include <mutex>

#include "platform/clock.h"
#include "platform/queue.h"
#include "save/options.h"
#include "shell/utilities.h"
#include "shell/waits.h"
#include "sound/dir_snd.h"
#include "sound/sound_control.h"
#include "sound/sound_lock.h"
#include "sound/wave_out.h"

namespace {

constexpr uint32_t kUnduckStepMs = 50;

void WaitMs(uint32_t ms) {
  WaitTime(0, ms);
  WaitTime(1, 0);
}

int SpeakerGroup() {
  const char a = g_MsgBuf[2], b = g_MsgBuf[3];
  for (int r = 0; r < 4; ++r) {
    for (int e = 0; e < 8; ++e) {
      const char* code = g_VoiceGroupCodes[r][e];
      if (code[0] != '\0' && code[0] == a && code[1] == b) return r;
    }
  }
  return 4;
}

bool LoweringOn() { return g_OptMusicDown != 0 && g_DuckPercent < 100; }

// Takes the sound-end notices queued now; returns true when the one for channel came.
bool TakeEndNotice(int channel) {
  plat::Message m;
  while (plat::PeekMessage(&m, plat::msg::kSoundEnd, plat::msg::kSoundEnd, true)) {
    plat::DispatchMessage(m);
    if (m.wparam == kSoundEndWparam && m.lparam == channel) return true;
    plat::Sleep(10);
  }
  return false;
}

// Five steps of 50 ms half-way towards the targets; then the targets, or back to the start when a
// voice has begun meanwhile.
void UnduckSteps(bool bgm, bool vse) {
  SoundBackend* be = g_SoundBackend;
  const int32_t s0 = bgm ? be->GetVolume(0) : 0, t0 = ChannelTarget(0);
  const int32_t s1 = vse ? be->GetVolume(1) : 0, t1 = ChannelTarget(1);
  for (int i = 1; i <= 5; ++i) {
    if (bgm) be->SetVolume(0, s0 + (t0 - s0) * i / 10);
    if (vse) be->SetVolume(1, s1 + (t1 - s1) * i / 10);
    WaitMs(kUnduckStepMs);
  }
  const bool back = g_VoicePlaying != 0;
  if (bgm) be->SetVolume(0, back ? s0 : t0);
  if (vse) be->SetVolume(1, back ? s1 : t1);
}

// A voice begins: a fade of the channel (fade, its control ctl) ends, and a fade-out stops its
// sound at once through play (the channel's play call, with sound 0).
void EndFadeForVoice(int32_t* fade, FadeControl* ctl, int (*play)(int, int, int)) {
  int32_t state;
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    state = *fade;
    if (state == 2 || state == Fade::kIn || state == Fade::kOut || state == Fade::kOutSwitch) {
      *fade = Fade::kNone;
      *ctl = FadeControl{};
    }
  }
  if (state == Fade::kOut || state == Fade::kOutSwitch) play(0, 0, 0);
}

// The sound that waited in queued plays through play as though the voice already spoke.
void PlayQueuedForVoice(QueuedSound* queued, int (*play)(int, int, int)) {
  QueuedSound q;
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    q = *queued;
    *queued = QueuedSound{};
  }
  if (q.no != 0) {
    const int32_t was = g_VoicePlaying;
    g_VoicePlaying = 1;
    play(q.no, q.param, 0);
    g_VoicePlaying = was;
  }
}

}  // namespace

void PlayVoice(int archive, int32_t offset) {
  const int group = SpeakerGroup();
  g_OptVoice = g_VoiceGroupOff[group];
  if (g_OptVoice != 0 || SoundSkipping() || offset == -1) return;
  if (g_DsState != 1) g_VoicePlaying = 0;
  const int32_t volume = BufferVolume(ScaleVolume(g_VoiceGroupVolume[group], g_MasterVolume), g_ChannelVolume[3]);
  const uint32_t at = static_cast<uint32_t>(offset);
  if (g_OptDsNoUse != 0) {
    // The waveOut voice plays at the device's own volume.
    g_WaveVoice.OpenVoice(archive, at);
    if (g_WaveVoice.Error() != 0 || !g_WaveVoice.IsOpen()) return;
    g_WaveVoice.Play(plat::kMainWindow, 1, 0);
    g_VoicePlaying = 1;
  } else if (g_DsState == 1) {
    SoundBackend* be = g_SoundBackend;
    // Without a voice player nothing would speak, and the music would stay lowered.
    if (!be->HasChannel(3)) return;
    DuckForVoice();
    if (g_VoicePlaying != 0) {
      be->Stop(3);
      DrainVoiceEndNotices(0);
    }
    if (be->PlayVoice(archive, at, 1, volume) != 0) g_VoicePlaying = 1;
  } else {
    // The voice cuts what the shared stream plays; the numbers of that sound go with it.
    TakeSharedStream(SharedSound::kVoice);
    g_WaveSe.OpenVoice(archive, at);
    if (g_WaveSe.Error() != 0 || !g_WaveSe.IsOpen()) {
      SharedStreamClosed();
      return;
    }
    g_SeLoops = 0;
    g_WaveSe.Play(plat::kMainWindow, 1, 0);
    g_VoicePlaying = 1;
  }
}

void DuckForVoice() {
  SoundBackend* be = g_SoundBackend;
  if (LoweringOn() && be->HasBuffer(0)) {
    EndFadeForVoice(&g_BgmFade, &g_BgmFadeCtl, PlayBgm);
    g_BgmDucked = 1;
    be->SetVolume(0, DuckedBgmVolume());
    PlayQueuedForVoice(&g_BgmQueued, PlayBgm);  // it starts lowered
  }
  EndFadeForVoice(&g_VseFade, &g_VseFadeCtl, PlayVoiceSe);
  if (be->HasBuffer(1)) {
    be->SetVolume(1, -10000);
    WaitMs(100);
  }
  PlayQueuedForVoice(&g_VseQueued, PlayVoiceSe);  // it starts silent
}

void UnduckBgm() {
  if (!g_SoundBackend->HasBuffer(0)) {
    UnduckVoiceSe();
    return;
  }
  UnduckSteps(true, g_SoundBackend->HasBuffer(1));
}

void UnduckVoiceSe() {
  if (!g_SoundBackend->HasBuffer(1)) return;
  if (g_SoundBackend->GetVolume(1) == ChannelTarget(1)) return;
  UnduckSteps(false, true);
}

void UnduckAfterVoice() {
  if (g_BgmDucked != 0) {
    g_BgmDucked = 0;
    UnduckBgm();
  } else {
    UnduckVoiceSe();
  }
}

void DrainBgmEndNotices() {
  if (g_OptBgm == 2) return;
  plat::Sleep(10);
  if (TakeEndNotice(0)) {
    g_BgmNo = g_BgmLoops = g_BgmNoCopy = g_BgmParam = 0;
  }
}

void WaitVoiceSeEnd() {
  if (g_VseVolumeFlag != 0) return;
  plat::Sleep(10);
  if (TakeEndNotice(1)) {
    g_VseNo = g_VseLoops = g_LoopVseNo = g_LoopVseParam = 0;
  }
}

void DrainVoiceEndNotices(int unduck) {
  plat::Message m;
  while (g_VoicePlaying != 0) {
    if (!plat::PeekMessage(&m, plat::msg::kSoundEnd, plat::msg::kSoundEnd, true)) return;
    plat::DispatchMessage(m);
    if (m.wparam == kSoundEndWparam && m.lparam == 3) {
      g_VoicePlaying = 0;
      if (unduck != 0) {
        if (LoweringOn() && g_BgmDucked != 0) {
          g_BgmDucked = 0;
          UnduckBgm();
        } else {
          UnduckVoiceSe();
        }
      }
      return;
    }
    plat::Sleep(10);
  }
}

void WaitSeEnd() {
  if (g_OptSe != 0 || g_SeNo == 0) return;
  const uint32_t start = plat::NowMs();
  while (g_SeNo != 0) {
    WaitMs(10);
    plat::Sleep(1);
    if (plat::NowMs() - start >= 800) {
      g_SeNo = 0;
      return;
    }
  }
}

void StopVoice() {
  if (g_VoicePlaying == 0) return;
  if (g_OptDsNoUse != 0) {
    g_WaveVoice.Stop();
    g_WaveVoice.Close();
    g_VoicePlaying = 0;
  } else if (g_DsState == 1) {
    g_SoundBackend->Stop(3);
    DrainVoiceEndNotices(1);
  } else {
    // Only the voice itself: the shared stream may play something newer by now.
    if (SharedStreamHolds() == SharedSound::kVoice && g_WaveSe.IsPlaying()) {
      g_WaveSe.Stop();
      g_WaveSe.Close();
      SharedStreamClosed();
      g_SeNo = g_SeLoops = 0;
    }
    g_VoicePlaying = 0;
  }
}
