// Picture composition: pictures listed in the composition table "CG\EVINFO.BIN" are built at load
// time from a base picture and up to three masked overlays; every other picture loads directly.
// LoadImageComposed is the one loader of pictures by name.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/picture_archive.h"

// The first record of the table whose name is leaf (exact, case-sensitive), or null. Only the
// records actually read are searched.
const CompositionRecord* FindComposition(const PicturePacks& packs, const char* leaf);

// Draws the 24-bit picture src (srcSize bytes, its mask BMP behind it when masked) into the
// 24-bit BMP dst (dstSize bytes) with its top-left at (x, y) of dst, y counted from the top.
// Mask byte m: 255 keeps the destination, 0 copies the source, else each channel becomes
// ((255 - m) * s >> 8) + (m * d >> 8). Pixels outside dst are skipped. An overlay without a
// usable mask (masked false, or none of its size behind it) is drawn opaque. False when either
// image is refused (nothing drawn).
bool ComposeMasked(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize, int32_t x,
                   int32_t y, bool masked = true);

// Loads the picture name into dst (dstCapacity bytes): composed when the table lists its leaf
// (overlays go through cut, cutCapacity bytes, and are placed at their header words minus the
// base's), else straight from LoadIaf. Sets g_SystemImage and clears g_LastImageName when the name
// differs. Returns the (base) picture's size, its header words in h0..h3; 0 for an empty picture.
uint32_t LoadImageComposedFrom(PicturePacks& packs, uint8_t* cut, size_t cutCapacity,
                               const char* name, uint8_t* dst, size_t dstCapacity, uint32_t& h0,
                               uint32_t& h1, uint32_t& h2, uint32_t& h3);

// The same over the engine's packs and cut buffer (g_Gfx); 0 without an engine.
uint32_t LoadImageComposed(const char* name, uint8_t* dst, size_t dstCapacity, uint32_t& h0,
                           uint32_t& h1, uint32_t& h2, uint32_t& h3);
