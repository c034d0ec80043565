// The demo data set: the system strings, the options file below <folder>/appdata, a short
// scenario, the pictures the game starts with, the scene and effect pictures and the message
// window's pictures, and a voice archive with its list. make_demo writes it for ./run; the tests start
// the game on it.
#pragma once
#include <string>

namespace demo {

// Writes the whole data set into folder (made when missing). False, with a line on stderr, when
// something cannot be written.
bool WriteDemo(const std::string& folder);

// The folder the demo keeps its options file in (XDG_DATA_HOME while it runs).
std::string AppDataFolder(const std::string& folder);

// How long the demo's voice clip lasts.
constexpr int kVoiceMs = 2600;

}  // namespace demo
