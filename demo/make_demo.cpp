// Writes the demo data set into the folder given on the command line: the system strings, the
// options file below <folder>/appdata, a short scenario, the pictures the game starts with, the
// scene pictures it shows and the message window's pictures.
//
//   make_demo <folder>
//
// The game is then started with <folder> as its current folder and XDG_DATA_HOME=<folder>/appdata.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gamekit/assembler.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/options_writer.h"
#include "gamekit/pack_writer.h"
#include "gamekit/scene_art.h"
#include "gamekit/window_pictures.h"
#include "platform/codepage.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kWindowHeight = 160;  // the message window's frame, kWidth wide

bool MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0) return true;
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ItemName(const std::string& item) {
  std::string name = item.substr(0, item.find(';'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

int32_t SpecValue(const gamekit::OptionFileSpec& spec, const std::string& key) {
  for (int i = 0; i < gamekit::kOptionKeyCount; ++i) {
    if (key == gamekit::kOptionKeyNames[i]) return spec.values[i][0];
  }
  return 0;
}

gamekit::MenuStringsText DemoStrings() {
  gamekit::MenuStringsText m = gamekit::SampleMenuStrings();
  m.settings[1] = plat::Utf8ToCp932("星降る丘の約束");
  m.settings[4] = "HoshifuruDemoMutex";
  m.settings[5] = "HoshifuruDemoSetup";
  m.settings[6] = "hoshifuru_option.ini";
  // The message window: at (0, 430), 800 x 160 like its frame, text from (48, 40) inside it.
  m.settings[14] = "0";
  m.settings[15] = "430";
  m.settings[16] = "800";
  m.settings[17] = "160";
  m.settings[18] = "68";
  m.settings[19] = "450";
  return m;
}

// The install folder is the game folder itself, given relative to it.
gamekit::OptionFileSpec DemoOptions() {
  gamekit::OptionFileSpec spec = gamekit::SampleOptions();
  spec.folder = ".\\";
  spec.root = "";
  return spec;
}

// A few commands, then the scenario stops and the game rests on its picture: a room, then the
// hill with one figure at the centre, then the hill at dusk with all three figures.
std::vector<uint8_t> DemoScenario() {
  using gamekit::Arg;
  gamekit::ScenarioBuilder b;
  b.Cmd(156, {Arg::Var(5), Arg::Lit(1)});
  b.Cmd(156, {Arg::Var(6), Arg::Lit(2)});
  b.Cmd(43, {Arg::S("BGROOM1"), Arg::D(0), Arg::D(0), Arg::W(kWidth), Arg::W(kHeight),
             Arg::W(10), Arg::W(0), Arg::Var(7)});
  b.Cmd(47, {Arg::S("BGHILL1"), Arg::S("STAND_B"), Arg::W(10), Arg::W(0), Arg::Var(7)});
  b.Cmd(52, {Arg::S("STAND_A"), Arg::S("STAND_B"), Arg::S("STAND_C"), Arg::S("BGHILL2"),
             Arg::W(2), Arg::W(1), Arg::W(3), Arg::W(10), Arg::W(0), Arg::Var(7)});
  b.End();
  return b.Build();
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (gamekit::WriteBytes(path, bytes)) return true;
  std::fprintf(stderr, "make_demo: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string appdata = folder + "/appdata";
  if (!MakeFolder(folder) || !MakeFolder(appdata) || !MakeFolder(folder + "/CG") ||
      !MakeFolder(folder + "/SAVE")) {
    std::fprintf(stderr, "make_demo: cannot make the folders below %s\n", folder.c_str());
    return 1;
  }
  const gamekit::MenuStringsText strings = DemoStrings();
  const std::string options = gamekit::OptionFileText(DemoOptions());
  if (!Write(folder + "/ms.mhu", gamekit::MenuStringsFile(strings)) ||
      !Write(appdata + "/" + ItemName(strings.settings[6]),
             std::vector<uint8_t>(options.begin(), options.end())) ||
      !Write(folder + "/" + ItemName(strings.settings[3]), DemoScenario())) {
    return 1;
  }
  if (!gamekit::WriteStartupPictures(folder, kWidth, kHeight) ||
      !gamekit::WriteScenePictures(folder, kWidth, kHeight) ||
      !gamekit::WriteWindowPictures(folder, SpecValue(DemoOptions(), "WINDWALLP"), kWidth,
                                    kWindowHeight)) {
    std::fprintf(stderr, "make_demo: cannot write the pictures into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
