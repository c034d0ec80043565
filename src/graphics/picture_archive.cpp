/*
 * Opens the picture packs, finds records in their directories and unpacks them into a caller's
 * buffer. Whatever layout a record has on disk, its reader leaves it in m_packBuf in one shape,
 * the packed bytes followed by a 20-byte trailer, and that same shape goes into and comes out of
 * the cache. Unpack then works from the buffer and the size word at the trailer's end. There is
 * only one m_packBuf, so a record has to be unpacked before the next one is fetched. LoadIaf tries
 * the sources in turn and separates a name that is absent, where the search goes on, from a
 * damaged record, where it goes straight to the dummy.
 */
#include "graphics/picture_archive.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/image_cache.h"
#include "shell/pack_decoder.h"

namespace {

// True when a component of the path is "..".
bool HasParentStep(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    // Whole components are compared, so "a\..\b" is caught while "a..b" is not.
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

using plat::FileError;

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// Largest packed length that still leaves room for the trailer in the packed buffer.
constexpr uint32_t kMaxPacked = uint32_t(kPackBufSize - kCacheTrailerSize);

// installDir is joined as it stands and has to end in its own separator, while the disc parts get
// theirs here. Null parts count as empty.
std::string PackPath(bool cgInstalled, const char* installDir, const char* discRoot,
                     const char* discFolder, const char* file) {
  std::string path;
  if (cgInstalled) {
    path = installDir ? installDir : "";
  } else {
    path = discRoot ? discRoot : "";
    path += '\\';
    path += discFolder ? discFolder : "";
    path += '\\';
  }
  path += "CG\\";
  path += file;
  return path;
}

// Opens a pack and reads its directory. A directory that does not fit its file refuses the pack.
template <typename Entry>
bool OpenPack(plat::File& file, const std::string& path, std::vector<Entry>& dir, int32_t& count) {
  count = 0;
  dir.clear();
  if (file.Open(path.c_str(), plat::PathOrigin::kGame, plat::OpenMode::kRead) != FileError::kNone) {
    return false;
  }
  uint8_t head[4];
  int64_t fileSize = 0;
  // Reading the 4-byte count proves that the file has at least 4 bytes, so the subtraction below
  // cannot wrap, and the product is formed in 64 bits. Three 32-byte entries, for instance, need a
  // file of at least 100 bytes.
  if (file.Size(&fileSize) == FileError::kNone && file.ReadExact(head, 4) == FileError::kNone) {
    const uint64_t n = ReadU32(head);
    if (n <= 0x7FFFFFFFu && n * sizeof(Entry) <= uint64_t(fileSize) - 4) {
      dir.resize(size_t(n));
      if (n == 0 || file.ReadExact(dir.data(), size_t(n) * sizeof(Entry)) == FileError::kNone) {
        count = int32_t(n);
        return true;
      }
    }
  }
  dir.clear();
  file.Close();
  return false;
}

void ReadCompositionTable(PicturePacks& packs, const std::string& path) {
  packs.m_compCount = 0;
  plat::File file;
  if (file.Open(path.c_str(), plat::PathOrigin::kGame, plat::OpenMode::kRead) != FileError::kNone) {
    return;
  }
  uint8_t head[4];
  if (file.ReadExact(head, 4) != FileError::kNone) return;
  size_t got = 0;
  if (file.Read(packs.m_compRecords, sizeof(packs.m_compRecords), &got) != FileError::kNone) {
    got = 0;
  }
  // Only records that were read whole count, however many the file announces.
  const uint64_t whole = got / sizeof(CompositionRecord);
  // If 200 bytes were read they hold two whole 84-byte records, so an announced 5 becomes 2 and an
  // announced 1 stays 1. The count cannot pass kCompRecordMax, because the read is limited to the
  // array's size.
  const uint64_t announced = ReadU32(head);
  packs.m_compCount = int32_t(announced < whole ? announced : whole);
}

// The size word alone tells the unpacked size, so a picture too big for dst is refused before any
// decoding. *size is written only on success; after a failed decode dst may already be partly
// overwritten.
bool Unpack(const uint8_t* src, uint32_t n, uint32_t word, uint8_t* dst, size_t capacity,
            uint32_t* size) {
  const uint32_t unpacked = PackedSize(word);
  if (dst == nullptr || unpacked > capacity) return false;
  PackDecoder decoder;
  decoder.Set(src, n, dst, capacity, word);
  // A stream that ends before its size would leave part of the picture undefined: damaged.
  const PackResult result = decoder.Decode();
  if (result == PackResult::NoRoom || result == PackResult::Truncated) return false;
  *size = unpacked;
  return true;
}

// A record in the loose layout at the current position: ignored byte, N, N packed bytes, h0..h3,
// size word. The packed bytes land in buf with the words right behind them (the cache trailer).
bool ReadIafRecord(plat::File& file, uint8_t* buf, uint32_t* n) {
  uint8_t head[5];
  if (file.ReadExact(head, sizeof(head)) != FileError::kNone) return false;
  const uint32_t length = ReadU32(head + 1);
  if (length > kMaxPacked) return false;
  // The bound on length leaves room for the trailer, so both come in one read. With N = 100 the
  // record takes 5 + 100 + 20 = 125 bytes, and the file then stands at the next record, which the
  // frame functions below rely on.
  if (file.ReadExact(buf, length + kCacheTrailerSize) != FileError::kNone) return false;
  *n = length;
  return true;
}

// Colour record of ST/EV: N, size word, N bytes; the trailer gets zero words and the size word.
bool ReadColourRecord(plat::File& file, uint32_t offset, uint8_t* buf, uint32_t* n) {
  uint8_t head[8];
  if (file.Seek(offset, plat::SeekFrom::kStart) != FileError::kNone) return false;
  if (file.ReadExact(head, sizeof(head)) != FileError::kNone) return false;
  const uint32_t length = ReadU32(head);
  if (length > kMaxPacked) return false;
  if (file.ReadExact(buf, length) != FileError::kNone) return false;
  // A colour record has no placement words; zeros take their place so that the trailer has the
  // same layout as that of a loose record.
  std::memset(buf + length, 0, 16);
  WriteU32(buf + length + 16, ReadU32(head + 4));
  *n = length;
  return true;
}

// Mask record of ST/EV: h0..h3, N, size word, N bytes; the trailer gets the words and size word.
bool ReadMaskRecord(plat::File& file, uint32_t offset, uint8_t* buf, uint32_t* n) {
  uint8_t head[24];
  if (file.Seek(offset, plat::SeekFrom::kStart) != FileError::kNone) return false;
  if (file.ReadExact(head, sizeof(head)) != FileError::kNone) return false;
  const uint32_t length = ReadU32(head + 16);
  if (length > kMaxPacked) return false;
  if (file.ReadExact(buf, length) != FileError::kNone) return false;
  // In head, bytes 0 to 15 are h0..h3, 16 to 19 the packed length and 20 to 23 the size word; the
  // length is left out of the trailer.
  std::memcpy(buf + length, head, 16);
  std::memcpy(buf + length + 16, head + 20, 4);
  *n = length;
  return true;
}

void TrailerWords(const uint8_t* buf, uint32_t n, uint32_t& h0, uint32_t& h1, uint32_t& h2,
                  uint32_t& h3, uint32_t* word) {
  h0 = ReadU32(buf + n);
  h1 = ReadU32(buf + n + 4);
  h2 = ReadU32(buf + n + 8);
  h3 = ReadU32(buf + n + 12);
  *word = ReadU32(buf + n + 16);
}

PackRead CgPackRead(PicturePacks& packs, plat::File& file, const std::vector<CgPackEntry>& dir,
                    int32_t count, const char* tag, const char* name, uint8_t* dst,
                    size_t capacity, uint32_t& h0, uint32_t& h1, uint32_t& h2, uint32_t& h3,
                    int32_t cacheIndex, uint32_t* size) {
  const char* leaf = PictureLeaf(name);
  int32_t maskIndex = -1;
  int32_t match = -1;
  for (int32_t i = 0; i < count && i < int32_t(dir.size()); ++i) {
    // A mask entry serves the names after it up to the next mask entry. In the order mask A, x, y,
    // mask B, z, the name y takes mask A and z takes mask B. A name that stands before the first
    // mask entry counts as not found.
    if (uint32_t(dir[i].offset) & kMaskEntryBit) {
      maskIndex = i;
    } else if (FieldEquals(dir[i].name, sizeof(dir[i].name), leaf)) {
      match = i;
      break;
    }
  }
  if (match < 0 || maskIndex < 0) return PackRead::kNotFound;

  uint8_t* buf = packs.m_packBuf;
  uint32_t n = 0, word = 0, w0, w1, w2, w3;
  if (cacheIndex < packs.m_cacheCount) {
    // The colour's own trailer words land in w0..w3 and are dropped; the caller's h0..h3 come from
    // the mask record.
    if (!IafCacheHit(packs, cacheIndex, buf, kPackBufSize, w0, w1, w2, w3, &word, &n)) {
      return PackRead::kBad;
    }
  } else {
    if (!ReadColourRecord(file, uint32_t(dir[match].offset), buf, &n)) return PackRead::kBad;
    word = ReadU32(buf + n + 16);
    IafCacheAdd(packs, name, buf, n);
  }
  uint32_t colourSize = 0;
  // This has to happen before the mask is fetched, because the mask overwrites the same buffer.
  if (!Unpack(buf, n, word, dst, capacity, &colourSize)) return PackRead::kBad;

  const CgPackEntry& mask = dir[maskIndex];
  char key[48];
  // The name may fill its 28 bytes without a NUL, hence the bounded %.*s. With a 3-character tag
  // and the NUL the key takes at most 32 bytes. The tag keeps masks of the same name in EV and ST
  // apart.
  std::snprintf(key, sizeof(key), "%s%.*s", tag, int(sizeof(mask.name)), mask.name);
  // Looked up only after the colour's IafCacheAdd, so that the index and m_cacheCount describe the
  // same state of the cache.
  const int32_t maskCache = IafCacheFind(packs, key);
  if (maskCache < packs.m_cacheCount) {
    if (!IafCacheHit(packs, maskCache, buf, kPackBufSize, h0, h1, h2, h3, &word, &n)) {
      return PackRead::kBad;
    }
  } else {
    // Bit 31 only marks the entry and is removed to get the file offset: 0x80000100 stands for
    // 0x100.
    if (!ReadMaskRecord(file, uint32_t(mask.offset) & ~kMaskEntryBit, buf, &n)) {
      return PackRead::kBad;
    }
    TrailerWords(buf, n, h0, h1, h2, h3, &word);
    IafCacheAdd(packs, key, buf, n);
  }
  uint32_t maskSize = 0;
  // The mask goes directly behind the colour picture. The first Unpack succeeded, so colourSize is
  // at most capacity and the difference cannot wrap.
  if (!Unpack(buf, n, word, dst + colourSize, capacity - colourSize, &maskSize)) {
    return PackRead::kBad;
  }
  *size = colourSize + maskSize;
  return PackRead::kLoaded;
}

// Only s is folded, so prefix has to be lower case. A shorter s stops the loop at its NUL.
bool StartsWithNoCase(const char* s, const char* prefix) {
  for (; *prefix; ++s, ++prefix) {
    if (std::tolower(static_cast<unsigned char>(*s)) != *prefix) return false;
  }
  return true;
}

// Reads and unpacks a loose-layout file; cacheKey, when given, caches the record under it.
bool LoadLooseFile(PicturePacks& packs, plat::File& file, const char* cacheKey, uint8_t* dst,
                   size_t capacity, uint32_t& h0, uint32_t& h1, uint32_t& h2, uint32_t& h3,
                   uint32_t* size) {
  uint8_t* buf = packs.m_packBuf;
  uint32_t n = 0, word = 0;
  if (!ReadIafRecord(file, buf, &n)) return false;
  // The words wait in locals and the record is cached only once it has unpacked, so a failure
  // leaves h0..h3 and the cache as they were.
  uint32_t w0, w1, w2, w3;
  TrailerWords(buf, n, w0, w1, w2, w3, &word);
  if (!Unpack(buf, n, word, dst, capacity, size)) return false;
  if (cacheKey) IafCacheAdd(packs, cacheKey, buf, n);
  h0 = w0, h1 = w1, h2 = w2, h3 = w3;
  return true;
}

}  // namespace

bool ReadIafFrame(PicturePacks& packs, plat::File& file, uint8_t* dst, size_t dstCapacity,
                  uint32_t* size) {
  uint32_t h0, h1, h2, h3;
  // The null key keeps animation frames out of the cache, where they would take room from
  // pictures.
  return LoadLooseFile(packs, file, nullptr, dst, dstCapacity, h0, h1, h2, h3, size);
}

// The record stays in m_packBuf until UnpackIafPacked, so no other load or skip may run between
// the two calls; each would overwrite it.
bool ReadIafPacked(PicturePacks& packs, plat::File& file, uint32_t* n, uint32_t* word) {
  if (!ReadIafRecord(file, packs.m_packBuf, n)) return false;
  *word = ReadU32(packs.m_packBuf + *n + 16);
  return true;
}

bool UnpackIafPacked(const PicturePacks& packs, uint32_t n, uint32_t word, uint8_t* dst,
                     size_t dstCapacity, uint32_t* size) {
  return Unpack(packs.m_packBuf, n, word, dst, dstCapacity, size);
}

// Passes over the record by reading it whole, which checks that it is complete but also replaces
// the contents of m_packBuf.
bool SkipIafRecord(PicturePacks& packs, plat::File& file) {
  uint32_t n = 0;
  return ReadIafRecord(file, packs.m_packBuf, &n);
}

bool FieldEquals(const char* field, size_t fieldSize, const char* s) {
  for (size_t i = 0; i < fieldSize; ++i) {
    if (field[i] != s[i]) return false;
    if (s[i] == '\0') return true;
  }
  // Reached when the field is full and has no NUL: "ABCD" in a 4-byte field equals "ABCD" but not
  // "ABCDE". None of the earlier characters of s was a NUL, so this index is still within the
  // string.
  return s[fieldSize] == '\0';
}

const char* PictureLeaf(const char* name) {
  const char* slash = std::strrchr(name, '\\');
  return slash ? slash + 1 : name;
}

const char* DummyPictureName(const char* name) {
  const char* leaf = PictureLeaf(name);
  const int first = std::tolower(static_cast<unsigned char>(leaf[0]));
  const bool small = StartsWithNoCase(leaf, "vst") || first == 'c' || first == 'f' ||
                     (first == 'b' && std::tolower(static_cast<unsigned char>(leaf[1])) != 'g');
  return small ? "sdummy.iaf" : "dummy.iaf";
}

bool PicturePacks::Open(bool cgInstalled, const char* installDir, const char* discRoot,
                        const char* discFolder) {
  Close();
  auto path = [&](const char* file) {
    return PackPath(cgInstalled, installDir, discRoot, discFolder, file);
  };
  // The results are kept in separate variables so that one failed pack does not stop the others
  // from opening; a failed one just has no entries. The composition table has no say in the return
  // value.
  const bool st = OpenPack(m_stFile, path("ST.CGF"), m_stDir, m_stCount);
  const bool evb = OpenPack(m_evbFile, path("EVB.CGF"), m_evbDir, m_evbCount);
  ReadCompositionTable(*this, path("EVINFO.BIN"));
  const bool ev = OpenPack(m_evFile, path("EV.CGF"), m_evDir, m_evEntries);
  return st && evb && ev;
}

void PicturePacks::Close() {
  m_stFile.Close();
  m_evbFile.Close();
  m_evFile.Close();
  m_stDir.clear();
  m_evbDir.clear();
  m_evDir.clear();
  m_stCount = m_evbCount = m_evEntries = 0;
  m_compCount = 0;
  // Cached records are keyed by name alone, so entries from the old packs would otherwise answer
  // for pictures of the next ones.
  IafCacheClear(*this);
}

PackRead EvPackRead(PicturePacks& packs, const char* name, uint8_t* dst, size_t dstCapacity,
                    uint32_t& h0, uint32_t& h1, uint32_t& h2, uint32_t& h3, int32_t cacheIndex,
                    uint32_t* size) {
  return CgPackRead(packs, packs.m_evFile, packs.m_evDir, packs.m_evEntries, "EV:", name, dst,
                    dstCapacity, h0, h1, h2, h3, cacheIndex, size);
}

PackRead StPackRead(PicturePacks& packs, const char* name, uint8_t* dst, size_t dstCapacity,
                    uint32_t& h0, uint32_t& h1, uint32_t& h2, uint32_t& h3, int32_t cacheIndex,
                    uint32_t* size) {
  return CgPackRead(packs, packs.m_stFile, packs.m_stDir, packs.m_stCount, "ST:", name, dst,
                    dstCapacity, h0, h1, h2, h3, cacheIndex, size);
}

PackRead EvbPackRead(PicturePacks& packs, const char* name, uint8_t* dst, size_t dstCapacity,
                     uint32_t& h0, uint32_t& h1, uint32_t& h2, uint32_t& h3, int32_t cacheIndex,
                     uint32_t* size) {
  const char* leaf = PictureLeaf(name);
  const size_t leafLength = std::strlen(leaf);
  // The longest leaf that fits has 12 characters: with ".IAF" it fills the 16-byte field without a
  // NUL, and key has a 17th byte for its own.
  if (leafLength + 4 > sizeof(IafPackEntry::name)) return PackRead::kNotFound;
  char key[sizeof(IafPackEntry::name) + 1];
  std::snprintf(key, sizeof(key), "%s.IAF", leaf);
  int32_t match = -1;
  for (int32_t i = 0; i < packs.m_evbCount && i < int32_t(packs.m_evbDir.size()); ++i) {
    if (FieldEquals(packs.m_evbDir[i].name, sizeof(IafPackEntry::name), key)) {
      match = i;
      break;
    }
  }
  if (match < 0) return PackRead::kNotFound;

  uint8_t* buf = packs.m_packBuf;
  uint32_t n = 0, word = 0;
  if (cacheIndex < packs.m_cacheCount) {
    if (!IafCacheHit(packs, cacheIndex, buf, kPackBufSize, h0, h1, h2, h3, &word, &n)) {
      return PackRead::kBad;
    }
  } else {
    if (packs.m_evbFile.Seek(packs.m_evbDir[match].offset, plat::SeekFrom::kStart) !=
            FileError::kNone ||
        !ReadIafRecord(packs.m_evbFile, buf, &n)) {
      return PackRead::kBad;
    }
    TrailerWords(buf, n, h0, h1, h2, h3, &word);
    // The key is the full name, folder included, as LoadIaf looks it up; the directory search
    // above used only the leaf.
    IafCacheAdd(packs, name, buf, n);
  }
  return Unpack(buf, n, word, dst, dstCapacity, size) ? PackRead::kLoaded : PackRead::kBad;
}

uint32_t LoadIaf(PicturePacks& packs, const char* name, uint8_t* dst, size_t dstCapacity,
                 uint32_t& h0, uint32_t& h1, uint32_t& h2, uint32_t& h3) {
  h0 = h1 = h2 = h3 = 0;
  if (name == nullptr) return 0;
  const int32_t cacheIndex = IafCacheFind(packs, name);
  uint32_t size = 0;
  bool broken = false;

  using Reader = PackRead (*)(PicturePacks&, const char*, uint8_t*, size_t, uint32_t&, uint32_t&,
                              uint32_t&, uint32_t&, int32_t, uint32_t*);
  // The packs are asked before the cache because the pack decides how a record is read: EV and ST
  // pictures need a mask added, EVB ones do not. The cached bytes alone do not tell, so each
  // reader gets cacheIndex and uses it only after finding the name in its directory.
  for (Reader reader : {&EvPackRead, &StPackRead, &EvbPackRead}) {
    const PackRead r = reader(packs, name, dst, dstCapacity, h0, h1, h2, h3, cacheIndex, &size);
    if (r == PackRead::kLoaded) return size;
    if (r == PackRead::kBad) {
      broken = true;
      break;
    }
  }

  const char* leaf = PictureLeaf(name);
  // Leaves beginning with "BGGAMETM" (this case only) are not cached from a loose file or as a
  // dummy, so those are read from disk on each load. The pack readers do not look at this flag.
  const bool cacheable = std::strncmp(leaf, "BGGAMETM", 8) != 0;
  // No pack has the name, so the entry came from a loose file or is a dummy cached under a missing
  // name; the latter spares a repeated search on disk.
  if (!broken && cacheIndex < packs.m_cacheCount) {
    uint32_t n = 0, word = 0;
    if (IafCacheHit(packs, cacheIndex, packs.m_packBuf, kPackBufSize, h0, h1, h2, h3, &word, &n) &&
        Unpack(packs.m_packBuf, n, word, dst, dstCapacity, &size)) {
      return size;
    }
    broken = true;
  }

  plat::File file;
  if (!broken) {
    // The folder in front of the name is the install folder or the medium (the player's own
    // settings, often absolute); the name is the scenario's, so it may not climb out of it.
    const std::string path = std::string(name) + ".IAF";
    if (!HasParentStep(path) &&
        file.Open(path.c_str(), plat::PathOrigin::kGame, plat::OpenMode::kRead) == FileError::kNone) {
      if (LoadLooseFile(packs, file, cacheable ? name : nullptr, dst, dstCapacity, h0, h1, h2, h3,
                        &size)) {
        return size;
      }
      // A loose file that exists but cannot be used also leads to the dummy, which then stays out
      // of the cache.
      broken = true;
    }
  }

  // The dummy stands in under the missing name; after a damaged record it is not cached, so the
  // damaged record's place in the lookup stays as it was.
  h0 = h1 = h2 = h3 = 0;
  if (file.Open(DummyPictureName(name), plat::PathOrigin::kGame, plat::OpenMode::kRead) !=
      FileError::kNone) {
    return 0;
  }
  if (LoadLooseFile(packs, file, (cacheable && !broken) ? name : nullptr, dst, dstCapacity, h0, h1,
                    h2, h3, &size)) {
    return size;
  }
  h0 = h1 = h2 = h3 = 0;
  return 0;
}
