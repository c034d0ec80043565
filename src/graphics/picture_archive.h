// Picture archives: the three picture packs ("CG\ST.CGF", "CG\EV.CGF", "CG\EVB.CGF"), the
// composition table "CG\EVINFO.BIN", the packed-record cache and LoadIaf, the loader that finds a
// picture by name and unpacks it into a caller's buffer.
//
// A decoded picture is a 24-bit BMP file image (bottom-up rows, no row padding), for a masked
// picture directly followed by an 8-bit mask BMP of the same size; the colour BMP's file-size
// field is the offset of the mask. Four header words travel with every picture: h0, h1 the
// placement offsets, h2 = 400 for a masked picture, h3 carried and unused.
//
// Lookup order of LoadIaf: EV.CGF, ST.CGF, EVB.CGF, the cache, the loose file "%s.IAF", then the
// dummy "sdummy.iaf" or "dummy.iaf". Every read is checked: a record that is cut short, lies past
// the end of its file, does not fit the packed buffer or unpacks to more than the destination holds
// is skipped like a missing one (the dummy is used). With no dummy either, the result is 0 bytes,
// an empty picture that callers skip.
//
// PicturePacks holds big fixed buffers (about 10.5 MiB); keep it on the heap (inside the engine).
// Window thread only; not re-entrant.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/files.h"

constexpr size_t kPackBufSize = 4194304;     // packed-record buffer of the loaders
constexpr size_t kCacheDataSize = 6291456;   // the cache arena
constexpr int kCacheSlots = 256;             // cache entries at most
constexpr int kCacheNameSize = 260;          // a cache key with its NUL
constexpr size_t kCacheTrailerSize = 20;     // h0..h3 and the size word behind the packed bytes
constexpr int kCompRecordMax = 3072;         // composition records read at most
constexpr uint32_t kMaskedWord = 400;        // h2 of a masked picture
constexpr uint32_t kMaskEntryBit = 0x80000000u;

// One entry of ST.CGF / EV.CGF. An offset with bit 31 set is a mask entry.
struct CgPackEntry {
  char name[28];
  int32_t offset;
};
static_assert(sizeof(CgPackEntry) == 32);

// One entry of EVB.CGF: "LEAF.IAF" and the offset of a loose-layout record.
struct IafPackEntry {
  char name[16];
  uint32_t offset;
};
static_assert(sizeof(IafPackEntry) == 20);

struct CacheEntry {
  uint32_t offset;
  uint32_t size;  // packed bytes plus the 20-byte trailer
};

// One record of "CG\EVINFO.BIN": a composed picture's leaf, its base and up to three overlays.
struct CompositionRecord {
  char name[16];
  char base[16];
  char overlays[3][16];
  int32_t overlayCount;
};
static_assert(sizeof(CompositionRecord) == 84);

struct PicturePacks {
  // Opens the three packs and reads the composition table. cgInstalled: the packs lie in
  // installDir ("%sCG\ST.CGF"); otherwise on the medium ("%s\%s\CG\ST.CGF" with discRoot and
  // discFolder). A missing or damaged pack (a directory longer than its file) counts as absent:
  // no entries. Returns true when all three packs opened.
  bool Open(bool cgInstalled, const char* installDir, const char* discRoot,
            const char* discFolder);
  // Closes the packs, drops their directories and the composition table; clears the cache.
  void Close();

  plat::File m_stFile;
  int32_t m_stCount = 0;
  std::vector<CgPackEntry> m_stDir;
  plat::File m_evbFile;
  int32_t m_evbCount = 0;
  std::vector<IafPackEntry> m_evbDir;
  plat::File m_evFile;
  int32_t m_evEntries = 0;
  std::vector<CgPackEntry> m_evDir;

  // The composition table: m_compCount is the number of records actually read (at most 3072).
  int32_t m_compCount = 0;
  CompositionRecord m_compRecords[kCompRecordMax] = {};

  // Packed records, oldest first, back to back from offset 0 of m_cacheData.
  uint8_t m_cacheData[kCacheDataSize];
  char m_cacheNames[kCacheSlots][kCacheNameSize] = {};
  CacheEntry m_cacheEntries[kCacheSlots] = {};
  int32_t m_cacheCount = 0;

  // A record is read here; its 20-byte trailer is written right behind the packed bytes.
  uint8_t m_packBuf[kPackBufSize];
};

// Finds name, unpacks it into dst (at most dstCapacity bytes) and returns the unpacked size (colour
// plus mask for ST/EV pictures), or 0 for an empty picture. The header words land in h0..h3 (all 0
// for an empty picture).
uint32_t LoadIaf(PicturePacks& packs, const char* name, uint8_t* dst, size_t dstCapacity,
                 uint32_t& h0, uint32_t& h1, uint32_t& h2, uint32_t& h3);

// The records of a frame animation: loose-layout records back to back in one open file. The
// next record is unpacked into dst (its size in *size, its header words dropped), or only passed
// over; false when it is cut short, too big for the buffers or damaged.
bool ReadIafFrame(PicturePacks& packs, plat::File& file, uint8_t* dst, size_t dstCapacity,
                  uint32_t* size);
bool SkipIafRecord(PicturePacks& packs, plat::File& file);
// The two halves of ReadIafFrame for a reader that spreads them over time: the next record's
// packed bytes into m_packBuf (*n of them, *word its size word; false when cut short or too big
// for the buffer with its trailer), then their unpacking (false when damaged or too big for dst).
bool ReadIafPacked(PicturePacks& packs, plat::File& file, uint32_t* n, uint32_t* word);
bool UnpackIafPacked(const PicturePacks& packs, uint32_t n, uint32_t word, uint8_t* dst,
                     size_t dstCapacity, uint32_t* size);

// The pack readers LoadIaf tries in turn. cacheIndex: the cache entry keyed by name, or
// m_cacheCount for none. kLoaded: *size bytes were unpacked into dst; kBad: the name is in the pack
// but its record is unusable (cut short, past the end, too big for a buffer).
enum class PackRead { kNotFound, kLoaded, kBad };
PackRead EvPackRead(PicturePacks& packs, const char* name, uint8_t* dst, size_t dstCapacity,
                    uint32_t& h0, uint32_t& h1, uint32_t& h2, uint32_t& h3, int32_t cacheIndex,
                    uint32_t* size);
PackRead StPackRead(PicturePacks& packs, const char* name, uint8_t* dst, size_t dstCapacity,
                    uint32_t& h0, uint32_t& h1, uint32_t& h2, uint32_t& h3, int32_t cacheIndex,
                    uint32_t* size);
PackRead EvbPackRead(PicturePacks& packs, const char* name, uint8_t* dst, size_t dstCapacity,
                     uint32_t& h0, uint32_t& h1, uint32_t& h2, uint32_t& h3, int32_t cacheIndex,
                     uint32_t* size);

// Whether a fixed-size, possibly unterminated name field holds exactly s.
bool FieldEquals(const char* field, size_t fieldSize, const char* s);

// The dummy file for a missing picture: "sdummy.iaf" when the leaf begins with "vst", "c", "f", or
// "b" not followed by "g" (either case), else "dummy.iaf".
const char* DummyPictureName(const char* name);

// The leaf of a picture name: what follows its last '\' (the whole name when there is none).
const char* PictureLeaf(const char* name);
