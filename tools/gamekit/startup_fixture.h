// A small data set from which the game starts: the system strings file in the game folder, the
// options file in an application-data folder of its own, and a scenario in the install folder.
//
//   gamekit::StartupFixture f;              // the sample strings, options and a two-command scenario
//   f.options.values[24][0] = 1;            // e.g. FULLSCREEN on
//   gamekit::WriteStartupFixture("/tmp/x", f);
//
// The writer points XDG_DATA_HOME and XDG_RUNTIME_DIR into the folder (so the options file and the
// single-instance locks are the data set's own) and makes the folder the install folder (FOLDER).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamekit/menu_strings_writer.h"
#include "gamekit/options_writer.h"

namespace gamekit {

struct StartupFixture {
  MenuStringsText menu = SampleMenuStrings();
  OptionFileSpec options = SampleOptions();  // FOLDER is replaced by the data set's folder
  std::vector<uint8_t> scenario;             // empty: DefaultStartupScenario()
  bool write_menu_strings = true;
  bool write_options = true;
  bool write_scenario = true;
  bool write_dialog_pictures = true;         // CG\ with the message dialog's and the choices' pictures
};

// A scenario whose first command sets variable 5 to 7 and whose second stops.
std::vector<uint8_t> DefaultStartupScenario();

// The application-data folder and the runtime folder the writer uses below folder.
std::string FixtureAppDataFolder(const std::string& folder);
std::string FixtureRuntimeFolder(const std::string& folder);
// The real path of the options file (its name from the strings' item 7).
std::string FixtureOptionPath(const std::string& folder, const StartupFixture& f);

// Writes the data set into folder (created when missing) and sets the two environment variables.
// False when a file could not be written.
bool WriteStartupFixture(const std::string& folder, const StartupFixture& f);

}  // namespace gamekit
