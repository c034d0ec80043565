/*
 * Fills the game's string globals from the packed strings file. The text is decoded into one
 * buffer, SplitComma divides it into items, and WalkItems takes the settings behind "//SinNo" and
 * the entries between each section marker and "//END". The string globals point into that buffer,
 * while the save header and the two names are copies with storage of their own. Each load starts
 * by resetting everything, so a pointer taken from an earlier load must not be used after it.
 */
#include "shell/menu_strings.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/msgbox.h"
#include "shell/pack_decoder.h"
#include "shell/utilities.h"

char* g_MenuStrText = nullptr;
int32_t g_MenuStrNo = 0;
const char* g_Title = "";
const char* g_DiscFolder = "";
const char* g_ScenarioName = "";
const char* g_MutexName = "";
const char* g_MutexName2 = "";
const char* g_OptionFileName = "";
const char* g_SaveHeader = "";
int32_t g_SaveHeaderSize = 0;
int32_t g_SaveFileSize = 0;
const char* g_FilePrefix = "";
const char* g_VoicePrefix = "";
char g_Name1[kNameFieldSize] = {};
char g_Name2[kNameFieldSize] = {};
int32_t g_MsgWindowX = 0;
int32_t g_MsgWindowY = 0;
int32_t g_MsgWindowGeom[4] = {};
const char* g_NameStr[kNameStrRoom] = {};
int32_t g_NameStrCount = 0;
const char* g_ChkNameStr[kChkNameRoom] = {};
int32_t g_ChkNameCount = 0;
int32_t g_ScenarioFlagCount = 0;
const char* g_MenuSectionStr[kMenuSectionCount][kOtherSectionRoom] = {};
int32_t g_MenuSectionCount[kMenuSectionCount] = {};

namespace {

// The file image can be a little larger than the text (LZSS needs 9 bits per literal).
constexpr size_t kMaxFileSize = 4 + kMenuStrMaxSize / 8 * 9 + 16;
// TakeSettings reads indexes 0 to 19 by position; the last four are the window geometry.
constexpr int kSettingsItems = 20;

std::vector<char> g_TextBuffer;    // holds g_MenuStrText
std::vector<char> g_HeaderBuffer;  // holds g_SaveHeader, zero-padded

// The index is the MenuSection value. Slot 0 has no marker, and FindMarker starts at 1 so that an
// empty item does not match it.
const char* const kMarkers[kMenuSectionCount] = {
    "",           "//OmakeMenuStr", "//HSinMenuStr",   "//EndingStr",  "//BGMMenuStr",
    "//VCharMenuStr", "//VoiceMenuStr", "//NameStr", "//ChkNameStr", "//SaveLoadStr",
};

// The write limit for the table SectionTable returns; the two functions must agree for every
// section.
int SectionRoom(int section) {
  if (section == kSectionName) return kNameStrRoom;
  if (section == kSectionChkName) return kChkNameRoom;
  return kOtherSectionRoom;
}

// Names and checked names have tables of their own, so their rows in g_MenuSectionStr stay null.
const char** SectionTable(int section) {
  if (section == kSectionName) return g_NameStr;
  if (section == kSectionChkName) return g_ChkNameStr;
  return g_MenuSectionStr[section];
}

// Pointers are dropped together with the buffers they point into. The section counts go to -1,
// which tells a section that never ended from one that ended empty (0).
void ResetGlobals() {
  g_MenuStrText = nullptr;
  g_TextBuffer.clear();
  g_HeaderBuffer.clear();
  g_MenuStrNo = 0;
  g_Title = g_DiscFolder = g_ScenarioName = g_MutexName = g_MutexName2 = "";
  g_OptionFileName = g_SaveHeader = g_FilePrefix = g_VoicePrefix = "";
  g_SaveHeaderSize = g_SaveFileSize = 0;
  std::memset(g_Name1, 0, sizeof g_Name1);
  std::memset(g_Name2, 0, sizeof g_Name2);
  g_MsgWindowX = g_MsgWindowY = 0;
  std::memset(g_MsgWindowGeom, 0, sizeof g_MsgWindowGeom);
  std::memset(g_NameStr, 0, sizeof g_NameStr);
  std::memset(g_ChkNameStr, 0, sizeof g_ChkNameStr);
  std::memset(g_MenuSectionStr, 0, sizeof g_MenuSectionStr);
  g_NameStrCount = g_ChkNameCount = g_ScenarioFlagCount = 0;
  for (int32_t& c : g_MenuSectionCount) c = -1;
}

// Signed decimal at the start: optional sign, leading digits, 0 without digits; saturates at
// the 32-bit range instead of overflowing.
int32_t ReadNumber(const char* s) {
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    // The cap is 2^31, one above INT32_MAX, so that "-2147483648" comes out exact; a positive
    // value is lowered below. With v capped on each digit, the multiplication by ten stays far
    // inside 64 bits.
    if (v > 0x80000000LL) v = 0x80000000LL;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

// Drops a ";" comment together with the blanks and tabs before it.
void CutComment(char* item) {
  // The search goes byte by byte, which is sound in CP932: second bytes of double-byte characters
  // start at 0x40, above ";" (0x3B).
  char* semi = std::strchr(item, ';');
  if (!semi) return;
  while (semi > item && (semi[-1] == ' ' || semi[-1] == '\t')) --semi;
  *semi = '\0';
}

// The item is cut in place first, so that a double-byte character is never split.
void CopyName(char* field, char* src) {
  const int n = TruncateDbcs(src, kNameFieldSize - 1);
  std::memcpy(field, src, n);
  field[n] = '\0';
}

void TakeSettings(char** v) {
  // The last three items need no cutting, since ReadNumber stops at the first character that is
  // not a digit.
  for (int k = 0; k < 17; ++k) CutComment(v[k]);
  g_MenuStrNo = ReadNumber(v[0]);
  g_Title = v[1];
  g_DiscFolder = v[2];
  g_ScenarioName = v[3];
  g_MutexName = v[4];
  g_MutexName2 = v[5];
  g_OptionFileName = v[6];
  g_SaveHeaderSize = ReadNumber(v[8]);
  if (g_SaveHeaderSize < 0) g_SaveHeaderSize = 0;
  if (g_SaveHeaderSize > kSaveHeaderMax) g_SaveHeaderSize = kSaveHeaderMax;
  // The save code copies g_SaveHeaderSize bytes: keep them inside a zero-padded copy.
  const size_t len = std::strlen(v[7]);
  // The longer of text and size, plus a NUL: 5 characters with size 8 give 9 bytes, 12 characters
  // with size 8 give 13. The size is clamped beforehand, so the file cannot ask for a huge buffer.
  g_HeaderBuffer.assign((len > size_t(g_SaveHeaderSize) ? len : g_SaveHeaderSize) + 1, '\0');
  std::memcpy(g_HeaderBuffer.data(), v[7], len);
  g_SaveHeader = g_HeaderBuffer.data();
  g_SaveFileSize = ReadNumber(v[9]);
  g_FilePrefix = v[10];
  g_VoicePrefix = v[11];
  CopyName(g_Name1, v[12]);
  CopyName(g_Name2, v[13]);
  g_MsgWindowX = ReadNumber(v[14]);
  g_MsgWindowY = ReadNumber(v[15]);
  for (int k = 0; k < 4; ++k) g_MsgWindowGeom[k] = ReadNumber(v[16 + k]);
}

// The whole item must equal the marker. The result 0 for no match doubles as false in WalkItems.
int FindMarker(const char* item) {
  for (int s = 1; s < kMenuSectionCount; ++s) {
    if (std::strcmp(item, kMarkers[s]) == 0) return s;
  }
  return kSectionNone;
}

// The counter is the index of the next entry. "//END" sets it to -2 and the increment makes it -1;
// the next marker's increment makes it 0, so the item after the marker lands in slot 0. For a
// marker, two entries and "//END" the count stored is 2. The settings block leaves the counter at
// 0, so an "//END" must follow it before the first section.
void WalkItems(char** items, int n) {
  static char empty[1] = "";
  int section = kSectionNone;
  int counter = -1;
  int i = 0;
  while (i < n) {
    char* item = items[i];
    if (std::strcmp(item, "//SinNo") == 0) {
      char* values[kSettingsItems];
      for (int k = 0; k < kSettingsItems; ++k) {
        // Values beyond the last item read as "", giving 0 for numbers.
        values[k] = i + 1 + k < n ? items[i + 1 + k] : empty;
      }
      TakeSettings(values);
      // Steps over the marker and its values together, so a value is never tested as a marker.
      i += 1 + kSettingsItems;
      ++counter;
      continue;
    }
    if (std::strcmp(item, "//END") == 0) {
      // The save/load section lies outside this range: its entries are stored, but its count stays
      // -1.
      if (section >= 1 && section <= kSectionChkName) {
        const int room = SectionRoom(section);
        // The counter runs on after the table is full, so 470 checked names are counted as 465.
        g_MenuSectionCount[section] = counter < 0 ? 0 : counter > room ? room : counter;
        if (section == kSectionEnding) g_ScenarioFlagCount = kScenarioFlagRoom;
      }
      counter = -2;
    } else if (int marker = FindMarker(item)) {
      section = marker;
    } else if (section != kSectionNone && counter >= 0 && counter < SectionRoom(section)) {
      SectionTable(section)[counter] = item;
    }
    ++counter;
    ++i;
  }
  g_NameStrCount = g_MenuSectionCount[kSectionName] < 0 ? 0 : g_MenuSectionCount[kSectionName];
  g_ChkNameCount =
      g_MenuSectionCount[kSectionChkName] < 0 ? 0 : g_MenuSectionCount[kSectionChkName];
}

}  // namespace

int LoadMenuStrings(const uint8_t* data, size_t size) {
  ResetGlobals();
  if (size < 4) return 0;
  const uint32_t word = data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24;
  // A size word with either pack flag set is refused, as is a decoded size above 16 MiB.
  if ((word & (kPackRunLength | kPackStored)) != 0 || word > kMenuStrMaxSize) return 0;

  // The extra zero byte terminates the text. The buffer must not be resized after this, because
  // the globals will point into it.
  g_TextBuffer.assign(size_t(word) + 1, '\0');
  PackDecoder decoder;
  decoder.Set(data + 4, size - 4, reinterpret_cast<uint8_t*>(g_TextBuffer.data()), word, word);
  if (decoder.Decode() != PackResult::Ok) {
    // A failed decode may have written part of the text, so it is thrown away.
    ResetGlobals();
    return 0;
  }
  g_MenuStrText = g_TextBuffer.data();

  std::vector<char*> items(kMenuStrMaxItems);
  const int n = SplitComma(items.data(), kMenuStrMaxItems, g_MenuStrText);
  WalkItems(items.data(), n);
  // A refusal here, unlike those above, leaves the globals filled with what was read.
  return g_ScenarioName[0] != '\0' && g_OptionFileName[0] != '\0';
}

int ReadMenuStrings() {
  std::vector<uint8_t> file;
  const plat::FileError e = plat::ReadWholeFile("ms.mhu", plat::PathOrigin::kGame, &file,
                                                kMaxFileSize);
  if (e == plat::FileError::kNone && LoadMenuStrings(file.data(), file.size())) return 1;
  plat::MessageBox(GameText("メニューファイルのオープンに失敗しました。"), nullptr, plat::kMbOk);
  return 0;
}
