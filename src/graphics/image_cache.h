// The packed-record cache of the picture loaders: up to 256 packed records (each followed by its
// 20-byte trailer: h0..h3 and the size word) back to back in a 6 MiB arena, oldest first. A hit
// moves its entry to the newest place; space is made by dropping the oldest entries and moving
// the rest down, so the arena never has holes.
//
// Keys are the names as requested, byte for byte; a pack's mask entry is keyed by its pack and
// directory name ("EV:name", "ST:name"). Names that do not fit a 260-byte key are not cached.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/picture_archive.h"

// The index of the entry keyed by key, or m_cacheCount when there is none.
int32_t IafCacheFind(const PicturePacks& packs, const char* key);

// Stores n packed bytes plus the 20-byte trailer that follows them in data under key, as the
// newest entry. Returns false (nothing stored) when the key is too long or the record cannot fit.
bool IafCacheAdd(PicturePacks& packs, const char* key, const uint8_t* data, uint32_t n);

// Copies entry index (its packed bytes and trailer) into buf (room bytes), makes it the newest and
// returns its size word, with h0..h3 from the trailer and *packedLength the packed byte count.
// Returns false (cache unchanged) for a bad index or when the entry does not fit buf.
bool IafCacheHit(PicturePacks& packs, int32_t index, uint8_t* buf, size_t room, uint32_t& h0,
                 uint32_t& h1, uint32_t& h2, uint32_t& h3, uint32_t* sizeWord,
                 uint32_t* packedLength);

// Empties the cache.
void IafCacheClear(PicturePacks& packs);
