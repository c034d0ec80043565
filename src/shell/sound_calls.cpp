#include "shell/sound_calls.h"

#include <mutex>

#include "platform/clock.h"
#include "shell/waits.h"
#include "sound/dir_snd.h"
#include "sound/dir_vsnd.h"
#include "sound/sound_lock.h"
#include "sound/sound_setup.h"

namespace {

DirSnd* Channel(int channel) {
  if (channel < 0 || channel > 2) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  return g_SndChannel[channel];
}

DirVSnd* Voice() {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  return g_VoicePlayer;
}

// Stops the object, lets its worker end while messages keep flowing, then takes it out of its
// pointer (under the sound lock, which the players' users hold while they copy it) and deletes it.
template <class Player>
void Release(Player** slot) {
  Player* p;
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    p = *slot;
  }
  if (p == nullptr) return;
  p->Stop(0);
  while (p->WorkerRunning()) {
    PumpMessages();
    plat::Sleep(1);
  }
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    *slot = nullptr;
  }
  delete p;
}

}  // namespace

bool SoundChannelRunning(int channel) {
  DirSnd* c = Channel(channel);
  return c != nullptr && c->WorkerRunning();
}

void StopSoundChannel(int channel) {
  if (DirSnd* c = Channel(channel)) c->Stop(0);
}

bool VoicePlayerRunning() {
  DirVSnd* v = Voice();
  return v != nullptr && v->WorkerRunning();
}

void StopVoicePlayer() {
  if (DirVSnd* v = Voice()) v->Stop(0);
}

void ReleaseSoundChannels() {
  for (DirSnd*& c : g_SndChannel) Release(&c);
}

void ReleaseVoicePlayer() { Release(&g_VoicePlayer); }

void ReleaseSoundDevice() { DeleteSoundDevice(); }
