// The SDL output device: 44.1 kHz, signed 16-bit, stereo; SDL's callback runs the mixer.
#include <SDL.h>

#include "platform/audio.h"

namespace plat {

namespace {

SDL_AudioDeviceID g_device = 0;

void Callback(void*, Uint8* stream, int len) {
  MixAudio(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / (2 * kDeviceChannels));
}

}  // namespace


bool OpenSdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = static_cast<int>(kDeviceRate);
  want.format = AUDIO_S16SYS;
  want.channels = kDeviceChannels;
  want.samples = kMixPeriodFrames;
  want.callback = Callback;
  // No changes allowed: SDL converts to whatever the hardware takes.
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void CloseSdlAudio() {
  if (g_device != 0) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat
