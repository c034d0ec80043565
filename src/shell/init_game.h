// The game-state initialisation of start-up and the scenario buffer.
#pragma once
#include <cstddef>
#include <cstdint>

// The whole scenario file, followed by kScenarioPad zero bytes (code 0 stops the interpreter, so
// a read that runs off the end meets a stop). g_ScenarioSize is the file's size.
constexpr size_t kScenarioPad = 16;
constexpr size_t kScenarioMaxSize = 64u << 20;
extern uint8_t* g_ScenarioBuf;
extern uint32_t g_ScenarioSize;

// Reads the scenario file (the install folder followed by the scenario name of the system strings
// file) into g_ScenarioBuf and installs it as the script image. A re-read keeps the buffer when
// the size is the same and reallocates when it changed. False when it cannot be read (the buffer
// is then left as it was).
bool ReadScenarioFile();
void FreeScenarioBuffer();

// The defaults of the game state, the scenario and the play settings from the option lines.
// 1 when done; 0 when the scenario file could not be opened: its message has been shown and
// QuitApp has run.
int InitGame();

