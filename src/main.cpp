// Process entry: starts the platform layer and hands the process over to the game's own entry.
#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/system.h"
#include "shell/startup.h"

namespace {

constexpr int kShowNormal = 1;
// A termination signal ends the game in order well within this; past it the process ends anyway.
constexpr uint32_t kQuitDeadlineMs = 1800;

// The arguments after the program's name, joined by blanks, as one command line.
std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  plat::InitPlatform(plat::Backend::Sdl);
  plat::InstallQuitSignals(kQuitDeadlineMs);
  const std::string command_line = CommandLine(argc, argv);
  const int exit_code = WinMain(0, 0, command_line.c_str(), kShowNormal);
  plat::EndQuitSignalWatch();
  plat::ShutdownPlatform();
  return exit_code;
}
