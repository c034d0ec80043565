// Cutting a rectangle of a picture sheet into the engine's cut buffer (GfxEngine::CutImagePart,
// CutImagePartCached, gfx_engine.h). The cut is a 24-bit BMP of w x h with unpadded bottom-up
// rows and, for a masked sheet, its 8-bit mask BMP right behind it (at the colour image's file
// size). The part of the rectangle that lies outside the sheet is black, and transparent in the
// mask. A cut whose two images would not fit the buffer is refused: the buffer then holds no
// image.
#pragma once
#include <cstddef>
#include <cstdint>

// Header words 2 and 3 of a sheet; word 2 = 400 for a masked sheet. Pair 0: the sheet the last
// CutImagePart loaded. Pair 1: the sheet the work image holds under g_LastImageName, which the
// cached cut cuts from.
extern uint32_t g_CutWords3[2][2];

struct CutRect {
  int32_t x, y, w, h;  // w or h -1: the sheet's full width or height
};
static_assert(sizeof(CutRect) == 16);

// Cuts rect of the decoded sheet (size bytes; its mask behind it, used when masked) into out
// (capacity bytes). endCap: the cut's last 4 rows (all of them when it has fewer) are the
// sheet's bottom rows of the same columns, in order. Returns 1 when the mask was cut too.
int CutSheetRect(const uint8_t* sheet, size_t size, bool masked, CutRect rect, bool endCap,
                 uint8_t* out, size_t capacity);
