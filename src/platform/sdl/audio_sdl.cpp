// The SDL output device: 44.1 kHz, signed 16-bit, stereo; SDL's callback runs the mixer.
#include <SDL.h>

#include "platform/audio.h"

namespace plat {

namespace {

SDL_AudioDeviceID g_device = 0;

void Callback(void*, Uint8* stream, int len) {
  MixAudio(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / (2 * kDeviceChannels));
}

SDL_AudioDeviceID OpenDevice() {
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = static_cast<int>(kDeviceRate);
  want.format = AUDIO_S16SYS;
  want.channels = kDeviceChannels;
  want.samples = kMixPeriodFrames;
  want.callback = Callback;
  // No changes allowed: SDL converts to whatever the hardware takes.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device != 0) SDL_PauseAudioDevice(device, 0);
  return device;
}

}  // namespace

bool OpenSdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  g_device = OpenDevice();
  if (g_device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void CloseSdlAudio() {
  if (g_device != 0) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL's device thread runs, mixing silence, for as long as the device is open (paused or not):
// the idle rule closes it and opens it again.
void SuspendSdlAudio() {
  if (g_device != 0) SDL_CloseAudioDevice(g_device);
  g_device = 0;
}

bool ResumeSdlAudio() {
  if (g_device == 0) g_device = OpenDevice();
  return g_device != 0;
}

}  // namespace plat
