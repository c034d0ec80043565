// The demo data set: the system strings, the options file below <folder>/appdata, a short
// scenario, the pictures the game starts with, the scene and effect pictures and the message
// window's pictures, a voice archive with its list, the music and a chime. make_demo writes it
// for ./run; the tests start the game on it.
#pragma once
#include <string>

namespace demo {

// Writes the whole data set into folder (made when missing). False, with a line on stderr, when
// something cannot be written.
bool WriteDemo(const std::string& folder);

// The folder the demo keeps its options file in (XDG_DATA_HOME while it runs).
std::string AppDataFolder(const std::string& folder);

// The music the scenario starts after the opening movie (endless, faded in over kMusicFadeTenths
// tenths of a second) and the sound effect it plays as the message window opens.
constexpr int kMusicNo = 20;
constexpr int kMusicFadeTenths = 30;
constexpr int kChimeNo = 1;

// How long the demo's voice clip lasts.
constexpr int kVoiceMs = 2600;

}  // namespace demo
