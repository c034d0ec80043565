// Writer of the system strings file "ms.mhu": the settings block, then each section with its
// marker, its entries and "//END", as one line of comma-separated items, packed behind a size word.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamekit/pack_encoder.h"

namespace gamekit {

struct MenuSectionText {
  std::string marker;  // "//NameStr", "//ChkNameStr", ...
  std::vector<std::string> entries;
};

struct MenuStringsText {
  // The 20 settings items as they are written (comments after ";" allowed in items 1 to 17).
  std::vector<std::string> settings;
  std::vector<MenuSectionText> sections;
};

// A complete, usable set: title, file names, sizes, geometry, a few names in each used section.
MenuStringsText SampleMenuStrings();

// The decoded text: "//SinNo,<settings>,//END,<marker>,<entries>,//END,...".
std::string MenuStringsItems(const MenuStringsText& m);

// The file image: the size word of the text and the packed text (LZSS unless told otherwise).
std::vector<uint8_t> MenuStringsFile(const std::string& text, PackMode mode = PackMode::Lzss);
std::vector<uint8_t> MenuStringsFile(const MenuStringsText& m);

// Writes bytes to a real path; false on failure.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace gamekit
