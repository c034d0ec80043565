// Small free functions that many parts of the game share: the application-data folder, byte
// filling and copying, battle values in message texts, double-byte (CP932) string walking,
// in-place splitting of lines, the game's random numbers, a file copy that leaves the copy
// writable, the volume scale, the cursor stack, aspect ratios, the layout of digit glyphs and
// the search for the next unlocked gallery picture.
//
// Texts are CP932 byte strings: a lead byte (0x81-0x9F, 0xE0-0xFC) starts a two-byte character
// and every walk here steps over such a pair as one character. Everything runs on the window
// thread and keeps its state in the globals below.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- Files and memory ----------------------------------------------------------------------

// Writes the platform's per-user application-data folder (created when missing; platform/system.h)
// into buf (capacity cap, NUL included). Returns 1 for that folder, 0 when the fallback "." was
// written instead (no folder, or it does not fit). The path never ends with a slash.
int GetAppDataFolder(char* buf, size_t cap);

void ZeroMem(void* dst, size_t n);
// Copies n bytes front to back; returns dst.
void* CopyMem(void* dst, const void* src, size_t n);

// Copies the file src to dst (game paths); with fail_if_exists an existing dst makes it fail.
// Only a successful copy is made owner-writable. Returns whether the copy succeeded.
bool CopyFileWritable(const char* src, const char* dst, bool fail_if_exists);

// Whether a name (CP932) taken from a data file is one plain file name in its folder: not empty,
// not "." or "..", with no separator ('/', or a '\\' that is not the second byte of a double-byte
// character) and no drive prefix.
bool IsPlainFileName(const char* name_cp932);

// ---- Texts ---------------------------------------------------------------------------------

// The game's own text, written in the source as a UTF-8 literal, in CP932: converted once through
// the code-page layer and kept for the life of the process (the same literal gives the same
// pointer). Window thread or not, any thread may call it.
const char* GameText(const char* utf8);

// Copies src into dst (capacity cap, NUL included, cut on a character boundary when it does not
// fit) expanding "@d" to g_BattleValue, "@e" and "@de" to the technique name of g_BattleNo (""
// outside 1..3); an "@" before any other byte or at the end vanishes. Returns the bytes written,
// the NUL not counted.
int ExpandMessageVars(const char* src, char* dst, size_t cap);

// Cuts text to the longest run of whole characters of at most n bytes (never past its NUL) and
// returns the new length; n below 0 empties it. A lead byte just before the NUL counts as one byte.
int TruncateDbcs(char* text, int n);
// 1 when the character covering byte n is double-byte, else 0 (also for n < 0 or past the NUL).
int IsDbcsAt(const char* text, int n);

// Splits line in place at commas (SplitChar: at sep): leading blanks and tabs of every item are
// skipped, a trailing separator gives a last empty item. At most cap items (cap >= 1); when
// they run out, the last item keeps the rest of the line. Returns the item count, at least 1.
int SplitComma(char** items, int cap, char* line);
int SplitChar(char** items, int cap, char* line, char sep);

// The three technique names of the battle part, index 1..3 (entry 0 is "").
extern const char* const kTechniqueNames[4];

// ---- Random numbers ------------------------------------------------------------------------

// The game's own copy of the classic C runtime generator: state x -> x * 214013 + 2531011,
// result (x >> 16) & 0x7FFF (0 to 32767). CrtSeed works like srand.
void CrtSeed(uint32_t seed);
int CrtRand();

constexpr int kRandomSlotCount = 50;
extern int32_t g_RandomSlots[kRandomSlotCount];

// n = 0: seeds the generator with the low 16 bits of the clock, fills the slots and returns 0.
// Otherwise returns a number 0 to n - 1 drawn from the slots and stirs the generator.
int Random(int n);
// What Random(0) does at start-up, with a fixed seed: the slots start from zero as they do at
// start-up, so the same seed always gives the same sequence (tests).
void SeedRandom(uint32_t seed);

// ---- Numbers -------------------------------------------------------------------------------

// (v + 3000) * p / 100 - 3000, truncating; v in hundredths of a decibel. Not clamped.
int ScaleVolume(int v, int p);

struct AspectRatio {
  int w = 1;
  int h = 1;
};
// Reduces w : h by their greatest common divisor; a reduced width of 8 is reported as 16 : 2h.
// A term of 0 or below reports 1 : 1.
void ReduceAspectRatio(int w, int h, AspectRatio* out);

// One piece blitted from a strip image: destination position, size, source position.
struct BlitRect {
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t sx = 0;
  int32_t sy = 0;
};

struct GlyphLayout {
  int records = 0;
  int width = 0;
};
constexpr uint8_t kGlyphGap = 255;
constexpr int kDigitGlyphCount = 14;
// Lays out count digit-strip glyphs (codes 0..13; 255 and any unknown code are a gap of glyph 0's
// width) into records, which must have room for count entries.
GlyphLayout LayoutNumberGlyphs(const uint8_t* codes, BlitRect* records, int count);

// ---- Read from the options and the flag files (defined there, save/) ----------------------

extern int32_t g_OptAutoMCur;  // AUTOMCUR: move the pointer onto new screens and dialogs
extern uint8_t g_CgSeen[];     // one byte per gallery picture (absolute index), non-zero when seen

// ---- Cursor stack --------------------------------------------------------------------------

constexpr int kCursorStackSize = 10;
struct CursorPos {
  int32_t x = 0;
  int32_t y = 0;
};
extern CursorPos g_CursorSaved[kCursorStackSize];
extern int32_t g_CursorDepth;

void ClearCursorStack();
// Only with the AUTOMCUR option on: moves the pointer to (x, y) in game coordinates (a negative
// coordinate keeps the current one); with push, remembers where it was first (at depth 10 it
// only moves).
void MoveCursor(int x, int y, bool push);
// Moves the pointer back to the last remembered place (depth 1 to 10), AUTOMCUR or not.
void PopCursor();

// ---- Gallery -------------------------------------------------------------------------------

constexpr int kGalleryGroupCount = 74;
constexpr int kGalleryPictureTotal = 464;
extern const int32_t g_GalleryPictureCounts[kGalleryGroupCount];
extern int32_t g_GalleryStart[kGalleryGroupCount];

// Rebuilds g_GalleryStart as the prefix sums of the counts (start-up).
void BuildGalleryStart();
// The absolute index of the first seen picture of group g after current (-1: from the group's
// start); 0 when there is none, when current is not in the group or g is outside 0..73.
int NextUnlockedItem(int g, int current);
// The same, but -1 when there is none (0 is group 0's first picture).
int NextSeenItem(int g, int current);
// The group that holds the absolute picture index, -1 for none.
int GalleryGroupOf(int item);
