#include "shell/sound_calls.h"

#include <mutex>
#include <vector>

#include "shell/waits.h"
#include "sound/dir_snd.h"
#include "sound/dir_vsnd.h"
#include "sound/sound_lock.h"
#include "sound/sound_setup.h"
#include "sound/wave_out.h"

namespace {

// Players whose worker did not end when they were released: kept, never deleted under it.
template <class Player>
std::vector<Player*>& LeftRunning() {
  static std::vector<Player*> players;
  return players;
}

// Deletes the kept players whose worker has ended since.
template <class Player>
void DeleteEnded() {
  auto& kept = LeftRunning<Player>();
  for (auto it = kept.begin(); it != kept.end();) {
    if ((*it)->WorkerRunning()) {
      ++it;
      continue;
    }
    delete *it;
    it = kept.erase(it);
  }
}

DirSnd* Channel(int channel) {
  if (channel < 0 || channel > 2) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  return g_SndChannel[channel];
}

DirVSnd* Voice() {
  std::lock_guard<std::recursive_mutex> lock(SoundLock());
  return g_VoicePlayer;
}

// Stops the object, lets its worker end while messages keep flowing (bounded: the worker base
// reports one that does not), then takes it out of its pointer (under the sound lock, which the
// players' users hold while they copy it) and deletes it, or keeps it while its worker runs.
template <class Player>
void Release(Player** slot) {
  DeleteEnded<Player>();
  Player* p;
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    p = *slot;
  }
  if (p == nullptr) return;
  p->Stop(0);
  const bool ended = p->EndWorker(1);
  {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    *slot = nullptr;
  }
  if (ended) {
    delete p;
  } else {
    LeftRunning<Player>().push_back(p);
  }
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

void ReleaseWavePlayers() {
  g_WaveSe.Close();
  g_WaveBgm.Close();
  g_WaveVoice.Close();
}

int SoundPlayersLeftRunning() {
  DeleteEnded<DirSnd>();
  DeleteEnded<DirVSnd>();
  return static_cast<int>(LeftRunning<DirSnd>().size() + LeftRunning<DirVSnd>().size());
}
