/*
 * Makes the system strings file from a structured text: the settings and sections are joined into
 * one line of items, and that line is packed into the file image. A ready sample set is supplied,
 * and a small helper stores bytes on disk.
 */
#include "gamekit/menu_strings_writer.h"

#include <fstream>

namespace gamekit {

MenuStringsText SampleMenuStrings() {
  MenuStringsText m;
  // Settings have no names in the file, so their order here is what identifies them.
  m.settings = {
      "1",
      "\x83\x65\x83\x58\x83\x67 ; the title",  // "tesuto" in katakana
      "DEMO",
      "scenario.dat",
      "DemoGameMutex",
      "DemoGameSetup",
      "demo_option.ini",
      "DEMOSAVE0100",
      "12",
      "156231",  // the size of a save record
      "dm_",
      "vo_",
      "\x91\xBE\x98\x59",  // the hero's names
      "\x89\xD4\x8E\x71",
      "16",
      "440",
      "768",
      "144",
      "24 ;line height",
      "3",
  };
  // The first two names are the same bytes as the hero's names in the settings.
  m.sections = {
      {"//OmakeMenuStr", {"CG", "SCENE", "MUSIC"}},
      {"//EndingStr", {"END1", "END2"}},
      {"//NameStr", {"\x91\xBE\x98\x59", "\x89\xD4\x8E\x71", "???"}},
      {"//ChkNameStr", {"EV001A", "EV001B", "EV002", "ev003"}},
      {"//SaveLoadStr", {"SAVE", "LOAD"}},
  };
  return m;
}

// Items are joined as they are, with no escaping, so a comma inside one would split it in two.
std::string MenuStringsItems(const MenuStringsText& m) {
  std::string t = "//SinNo";
  for (const std::string& s : m.settings) t += "," + s;
  t += ",//END";
  for (const MenuSectionText& sec : m.sections) {
    t += "," + sec.marker;
    for (const std::string& e : sec.entries) t += "," + e;
    t += ",//END";
  }
  return t;
}

std::vector<uint8_t> MenuStringsFile(const std::string& text, PackMode mode) {
  return Pack(mode, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::vector<uint8_t> MenuStringsFile(const MenuStringsText& m) {
  return MenuStringsFile(MenuStringsItems(m));
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends here as false, since writing to a failed stream does nothing.
  return static_cast<bool>(out);
}

}  // namespace gamekit
