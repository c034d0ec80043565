/*
 * Turns a set of option values into the text of the options file. The key table drives everything:
 * a key's position in it is its row in the values array and its place in the output. Values are
 * set by key name, made into lines and joined with line ends last, so a caller can change single
 * lines in between.
 */
#include "gamekit/options_writer.h"

namespace gamekit {

// A name's position is also its row in values, so SIZE is row 8; moving a name without its row
// would write the wrong value.
const char* const kOptionKeyNames[kOptionKeyCount] = {
    "FOLDER", "OPTION", "CG", "MUS", "SND", "VOICE1", "VOICE2", "BG", "SIZE", "FULLSZ",
    "POSITION", "VOICE", "BGM", "SE", "SPEED", "ASPEED", "FONTSMTH", "FONTSHADOW", "OVERLAP",
    "EFFECT", "KIDOKU", "MIDOKU", "SKIPKEY", "SKIPTYPE", "FULLSCREEN", "CCOLOR", "RCOLOR",
    "KCOLOR", "MCOLOR", "VOLUMECHECK", "VOLUMEMUS", "VOLUMEVIC", "VOLUMESND", "VOLUMEVSE",
    "DSNOUSE", "NOMOVIE", "DXSHOW", "SAVELOADD", "SAVELOADBP", "DSMESSAGE", "SOUNDOPT",
    "SKIPSTOP", "AUTOSTOP", "WINDWALLP", "WINDWPNTR", "KCOLCHG", "VOLUMEALL", "VOLUMEDWN",
    "MUSICDOWN", "VOICECUT", "WHEELBTN", "RBTNCLICK", "ALLSOUND", "AUTOMCUR", "WAKUBTNLOCK",
    "BACKLOGTYPE", "CURSORCLEAR", "EXHSINVMSG", "VOLUMEC01", "VOLUMEC02", "VOLUMEC03",
    "VOLUMEC04", "VOLUMEC05",
};

namespace {
// Keys listed here are written with a second number after a comma. MCOLOR is not among them,
// unlike the other colour keys.
bool IsPair(const std::string& k) {
  static const char* const pairs[] = {"SIZE",      "FULLSZ",    "POSITION",  "FULLSCREEN",
                                      "CCOLOR",    "RCOLOR",    "KCOLOR",    "VOLUMEVSE",
                                      "DSNOUSE",   "SAVELOADD", "SAVELOADBP", "VOLUMEC01",
                                      "VOLUMEC02", "VOLUMEC03", "VOLUMEC04", "VOLUMEC05"};
  for (const char* p : pairs) {
    if (k == p) return true;
  }
  return false;
}
}  // namespace

// The range check comes first, so a bad index gives 0 and never reads the table.
int OptionKeyValues(int i) {
  if (i <= 0 || i >= kOptionKeyCount) return 0;
  return IsPair(kOptionKeyNames[i]) ? 2 : 1;
}

OptionFileSpec SampleOptions() {
  OptionFileSpec s;
  s.folder = "/opt/demo\\";
  s.root = "/media/cdrom/";
  // Finds the row by name; an unknown key changes nothing. Keys that are not set keep 0 from the
  // struct's initializer and are still written, as in BG=0.
  auto set = [&s](const char* key, int32_t a, int32_t b = 0) {
    for (int i = 0; i < kOptionKeyCount; ++i) {
      if (std::string(kOptionKeyNames[i]) == key) {
        s.values[i][0] = a;
        s.values[i][1] = b;
      }
    }
  };
  set("OPTION", 1);
  set("CG", 1);
  set("MUS", 1);
  set("SND", 1);
  set("VOICE1", 1);
  set("VOICE2", 1);
  set("SIZE", 800, 600);
  set("FULLSZ", 1024, 768);
  set("POSITION", 120, 80);
  set("BGM", 1);
  set("SPEED", 5);
  set("ASPEED", 4);
  set("FONTSMTH", 1);
  set("FONTSHADOW", 1);
  set("OVERLAP", 100);
  set("EFFECT", 1);
  set("KIDOKU", 1);
  set("SKIPKEY", 17);
  set("CCOLOR", 16777215, 0);
  set("RCOLOR", 12632256, 0);
  set("KCOLOR", 10526975, 2105376);
  set("VOLUMECHECK", 1);
  set("VOLUMEMUS", -600);
  set("VOLUMEVIC", 90);
  set("VOLUMESND", -300);
  set("VOLUMEVSE", -900, 1);
  set("DSNOUSE", 0, 0);
  set("SAVELOADD", 1, 7);
  set("SAVELOADBP", 2, 3);
  set("SOUNDOPT", 3);
  set("WINDWALLP", 2);
  set("WINDWPNTR", 160);
  set("VOLUMEALL", -100);
  set("VOLUMEDWN", 60);
  set("MUSICDOWN", 1);
  set("AUTOMCUR", 1);
  set("BACKLOGTYPE", 1);
  set("VOLUMEC01", 0, -500);
  set("VOLUMEC02", 1, -1000);
  set("VOLUMEC03", 0, 0);
  set("VOLUMEC04", 0, -3000);
  set("VOLUMEC05", 1, -20);
  return s;
}

std::vector<std::string> OptionFileLines(const OptionFileSpec& spec) {
  std::vector<std::string> lines = {"[OPTION]"};
  for (int i = 0; i < kOptionKeyCount; ++i) {
    std::string line = std::string(kOptionKeyNames[i]) + "=";
    // Row 0 takes its text from folder, so its numbers in values are never written.
    if (i == 0) {
      line += spec.folder;
    } else {
      line += std::to_string(spec.values[i][0]);
      // The sample values give SIZE=800,600 but SPEED=5.
      if (OptionKeyValues(i) == 2) line += "," + std::to_string(spec.values[i][1]);
    }
    lines.push_back(line);
  }
  // Without with_root the whole line is left out; an empty root still gives CD-ROM=.
  if (spec.with_root) lines.push_back("CD-ROM=" + spec.root);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, const char* eol) {
  std::string out;
  for (const std::string& l : lines) out += l + eol;
  return out;
}

std::string OptionFileText(const OptionFileSpec& spec) { return JoinLines(OptionFileLines(spec)); }

}  // namespace gamekit
