/*
 * Lays out a folder from which the game can start: the subfolders first, then the environment
 * variables, then each file whose flag is set. The options and scenario files are named from the
 * same settings list that goes into the strings file, so the names agree. The variables are
 * changed for the whole process and stay set after the call.
 */
#include "gamekit/startup_fixture.h"

#include <sys/stat.h>

#include <cstdlib>

#include "gamekit/assembler.h"
#include "gamekit/dialog_pictures.h"

namespace gamekit {

namespace {

// A folder that already exists counts as success, anything else of that name as failure. Only the
// last level is created, so the parent must exist.
bool MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Item 7 of the settings without a trailing comment.
std::string OptionFileName(const StartupFixture& f) {
  // Cutting at the semicolon can leave blanks, which are trimmed next: "a.dat ; note" becomes
  // "a.dat". A list with fewer than 7 entries gives an empty name.
  std::string name = f.menu.settings.size() > 6 ? f.menu.settings[6] : "";
  const size_t semi = name.find(';');
  if (semi != std::string::npos) name.erase(semi);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The same cut, applied to item 4.
std::string ScenarioName(const StartupFixture& f) {
  std::string name = f.menu.settings.size() > 3 ? f.menu.settings[3] : "";
  const size_t semi = name.find(';');
  if (semi != std::string::npos) name.erase(semi);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

std::vector<uint8_t> DefaultStartupScenario() {
  ScenarioBuilder b;
  b.Cmd(156, {Arg::Var(5), Arg::Lit(7)});
  b.End();
  return b.Build();
}

std::string FixtureAppDataFolder(const std::string& folder) { return folder + "/appdata"; }
std::string FixtureRuntimeFolder(const std::string& folder) { return folder + "/run"; }

std::string FixtureOptionPath(const std::string& folder, const StartupFixture& f) {
  return FixtureAppDataFolder(folder) + "/" + OptionFileName(f);
}

bool WriteStartupFixture(const std::string& folder, const StartupFixture& f) {
  if (!MakeFolder(folder) || !MakeFolder(FixtureAppDataFolder(folder)) || !MakeFolder(FixtureRuntimeFolder(folder))) {
    return false;
  }
  setenv("XDG_DATA_HOME", FixtureAppDataFolder(folder).c_str(), 1);
  setenv("XDG_RUNTIME_DIR", FixtureRuntimeFolder(folder).c_str(), 1);
  if (f.write_menu_strings && !WriteBytes(folder + "/ms.mhu", MenuStringsFile(f.menu))) return false;
  if (f.write_options) {
    // Works on a copy, so the caller's fixture keeps its own folder value.
    OptionFileSpec spec = f.options;
    spec.folder = folder + "/";
    const std::string text = OptionFileText(spec);
    if (!WriteBytes(FixtureOptionPath(folder, f), std::vector<uint8_t>(text.begin(), text.end()))) return false;
  }
  if (f.write_scenario) {
    const std::vector<uint8_t> image = f.scenario.empty() ? DefaultStartupScenario() : f.scenario;
    if (!WriteBytes(folder + "/" + ScenarioName(f), image)) return false;
  }
  if (f.write_dialog_pictures) {
    int32_t w = 800, h = 600;
    for (int i = 0; i < kOptionKeyCount; ++i) {
      if (std::string(kOptionKeyNames[i]) != "SIZE") continue;
      // Only positive values replace the default: 1024 and 0 give 1024 x 600.
      if (f.options.values[i][0] > 0) w = f.options.values[i][0];
      if (f.options.values[i][1] > 0) h = f.options.values[i][1];
    }
    // The CG folder is made here, before the pictures that go into it, and only when they are
    // wanted.
    if (!MakeFolder(folder + "/CG") || !WriteDialogPictures(folder, w, h)) {
      return false;
    }
  }
  return true;
}

}  // namespace gamekit
