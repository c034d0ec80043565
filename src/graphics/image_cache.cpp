/*
 * Keeps packed picture records in one contiguous arena, with offsets and names in parallel arrays
 * ordered from oldest to newest. Lookup gives an index, and a hit with that index copies the
 * record out and moves it to the end. Adding drops entries from the front until the new record
 * fits. Removal and appending share the rule that each entry starts where the previous one ends,
 * so the end of the last entry is the start of free space.
 */
#include "graphics/image_cache.h"

#include <cstring>

namespace {

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t CacheEnd(const PicturePacks& packs) {
  if (packs.m_cacheCount == 0) return 0;
  const CacheEntry& last = packs.m_cacheEntries[packs.m_cacheCount - 1];
  return last.offset + last.size;
}

// Removes entries first .. first + n - 1: the later entries' bytes move down to where the first
// removed one began, their rows and names shift down by n.
void RemoveEntries(PicturePacks& packs, int32_t first, int32_t n) {
  const int32_t count = packs.m_cacheCount;
  const uint32_t to = packs.m_cacheEntries[first].offset;
  if (first + n < count) {
    const uint32_t from = packs.m_cacheEntries[first + n].offset;
    // CacheEnd depends on m_cacheCount, so the count may only be lowered after this. With sizes
    // 100, 50 and 70, removing the first gives to 0, from 100 and bytes 120; the offsets 100 and
    // 150 become 0 and 50.
    const uint32_t bytes = CacheEnd(packs) - from;
    // Source and target can overlap, hence memmove.
    std::memmove(packs.m_cacheData + to, packs.m_cacheData + from, bytes);
    // Going upwards, each row is read before a later step overwrites it.
    for (int32_t i = first + n; i < count; ++i) {
      packs.m_cacheEntries[i - n].offset = packs.m_cacheEntries[i].offset - (from - to);
      packs.m_cacheEntries[i - n].size = packs.m_cacheEntries[i].size;
      std::memcpy(packs.m_cacheNames[i - n], packs.m_cacheNames[i], kCacheNameSize);
    }
  }
  packs.m_cacheCount = count - n;
}

// The caller must have made a free slot and enough arena space, and keyLength must be below
// kCacheNameSize so that the zero fill ends the name.
void Append(PicturePacks& packs, const char* key, size_t keyLength, const uint8_t* data,
            uint32_t size) {
  const int32_t i = packs.m_cacheCount;
  const uint32_t offset = CacheEnd(packs);
  std::memcpy(packs.m_cacheNames[i], key, keyLength);
  std::memset(packs.m_cacheNames[i] + keyLength, 0, kCacheNameSize - keyLength);
  packs.m_cacheEntries[i] = {offset, size};
  std::memcpy(packs.m_cacheData + offset, data, size);
  packs.m_cacheCount = i + 1;
}

}  // namespace

int32_t IafCacheFind(const PicturePacks& packs, const char* key) {
  const size_t length = strnlen(key, kCacheNameSize);
  if (length >= size_t(kCacheNameSize)) return packs.m_cacheCount;
  for (int32_t i = 0; i < packs.m_cacheCount; ++i) {
    // The comparison includes the terminator, so a key that is only the beginning of a stored name
    // does not match.
    if (std::memcmp(packs.m_cacheNames[i], key, length + 1) == 0) return i;
  }
  return packs.m_cacheCount;
}

bool IafCacheAdd(PicturePacks& packs, const char* key, const uint8_t* data, uint32_t n) {
  const size_t keyLength = strnlen(key, kCacheNameSize);
  if (keyLength >= size_t(kCacheNameSize)) return false;
  // This keeps the sum below from wrapping and ensures that the record fits once enough entries
  // are dropped.
  if (n > kCacheDataSize - kCacheTrailerSize) return false;
  const uint32_t size = n + uint32_t(kCacheTrailerSize);

  // The slot is freed first, because Append writes to row m_cacheCount.
  if (packs.m_cacheCount >= kCacheSlots) RemoveEntries(packs, 0, 1);

  const uint64_t end = CacheEnd(packs);
  if (packs.m_cacheCount > 0 && end + size > kCacheDataSize) {
    // If 544 bytes are needed and the oldest entries hold 300 and 400, the loop stops with k at 2
    // and 700 bytes freed.
    const uint64_t need = end + size - kCacheDataSize;
    uint64_t freed = 0;
    int32_t k = 0;
    while (k < packs.m_cacheCount && freed < need) freed += packs.m_cacheEntries[k++].size;
    RemoveEntries(packs, 0, k);
  }
  Append(packs, key, keyLength, data, size);
  return true;
}

bool IafCacheHit(PicturePacks& packs, int32_t index, uint8_t* buf, size_t room, uint32_t& h0,
                 uint32_t& h1, uint32_t& h2, uint32_t& h3, uint32_t* sizeWord,
                 uint32_t* packedLength) {
  if (index < 0 || index >= packs.m_cacheCount) return false;
  // A copy, because RemoveEntries rewrites this row.
  const CacheEntry entry = packs.m_cacheEntries[index];
  if (entry.size < kCacheTrailerSize || entry.size > room) return false;
  std::memcpy(buf, packs.m_cacheData + entry.offset, entry.size);

  if (index != packs.m_cacheCount - 1) {
    char key[kCacheNameSize];
    std::memcpy(key, packs.m_cacheNames[index], kCacheNameSize);
    RemoveEntries(packs, index, 1);
    // The record is put back from buf, since its old place in the arena has been overwritten by
    // the entries that moved down.
    Append(packs, key, strnlen(key, kCacheNameSize), buf, entry.size);
  }

  const uint8_t* trailer = buf + entry.size - kCacheTrailerSize;
  h0 = ReadU32(trailer);
  h1 = ReadU32(trailer + 4);
  h2 = ReadU32(trailer + 8);
  h3 = ReadU32(trailer + 12);
  *sizeWord = ReadU32(trailer + 16);
  *packedLength = entry.size - uint32_t(kCacheTrailerSize);
  return true;
}

void IafCacheClear(PicturePacks& packs) {
  // The arena bytes stay; with the count at 0 no entry reaches them.
  packs.m_cacheCount = 0;
  std::memset(packs.m_cacheEntries, 0, sizeof(packs.m_cacheEntries));
  std::memset(packs.m_cacheNames, 0, sizeof(packs.m_cacheNames));
}
