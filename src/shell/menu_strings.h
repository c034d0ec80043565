// The system strings file "ms.mhu": packed CP932 text of comma-separated items that names the
// game's files and identifiers and holds the marked string sections. Read once at start-up; every
// string value points into the decoded text (or at "" when the file does not give it).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kMenuStrMaxItems = 1536;
constexpr uint32_t kMenuStrMaxSize = 16u << 20;  // largest decoded text accepted
constexpr int kNameFieldSize = 17;                // 16 bytes and the NUL
constexpr int kNameStrRoom = 132;
constexpr int kChkNameRoom = 465;
constexpr int kOtherSectionRoom = 465;            // room of the kept, unused sections
constexpr int kScenarioFlagRoom = 86;

// Sections 1 to 9, in the order of their markers.
enum MenuSection {
  kSectionNone = 0,
  kSectionOmakeMenu = 1,
  kSectionHSinMenu,
  kSectionEnding,
  kSectionBgmMenu,
  kSectionVCharMenu,
  kSectionVoiceMenu,
  kSectionName,
  kSectionChkName,
  kSectionSaveLoad,
  kMenuSectionCount,
};

extern char* g_MenuStrText;           // the decoded text, NUL-terminated
extern int32_t g_MenuStrNo;           // item 1, kept
extern const char* g_Title;           // window text and message-box caption
extern const char* g_DiscFolder;      // data folder on the medium; base name of the help file
extern const char* g_ScenarioName;    // scenario file, below the install folder
extern const char* g_MutexName;       // the single-instance name this program holds
extern const char* g_MutexName2;      // a second name whose holder also stops start-up
extern const char* g_OptionFileName;  // options file, in the application-data folder
extern const char* g_SaveHeader;      // head of every save file, zero-padded to g_SaveHeaderSize
extern int32_t g_SaveHeaderSize;      // 0 .. kSaveHeaderMax
extern int32_t g_SaveFileSize;
extern const char* g_FilePrefix;      // music, sound-effect and voice-effect file names
extern const char* g_VoicePrefix;     // voice file names
extern char g_Name1[kNameFieldSize];  // the hero's default names
extern char g_Name2[kNameFieldSize];
extern int32_t g_MsgWindowX;
extern int32_t g_MsgWindowY;
extern int32_t g_MsgWindowGeom[4];

extern const char* g_NameStr[kNameStrRoom];      // speaker names
extern int32_t g_NameStrCount;
extern const char* g_ChkNameStr[kChkNameRoom];   // pictures that get a seen flag
extern int32_t g_ChkNameCount;                   // 0 .. 465
extern int32_t g_ScenarioFlagCount;              // 0 .. 86; 86 once "//EndingStr" ends
// Entries of the other sections (1 to 6 and 9), kept as read; index by MenuSection.
extern const char* g_MenuSectionStr[kMenuSectionCount][kOtherSectionRoom];
// The count each section's "//END" stored (clamped to the section's room); -1 when none.
extern int32_t g_MenuSectionCount[kMenuSectionCount];

constexpr int32_t kSaveHeaderMax = 1024;

// Reads "ms.mhu" from the game folder. Returns 1 when read; 0 after a refusal, when the message
// box has been shown and the caller ends the program.
int ReadMenuStrings();

// Decodes and parses a whole file image (size word and packed text). Returns 1 when it is usable,
// 0 when refused (short, a bad size word, a damaged stream, no scenario or options name). Every
// global above is reset first.
int LoadMenuStrings(const uint8_t* data, size_t size);
