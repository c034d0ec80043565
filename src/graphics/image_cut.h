// Cutting a rectangle of a picture sheet into the engine's cut buffer (GfxEngine::CutImagePart,
// gfx_engine.h). The cut is a 24-bit BMP of w x h with unpadded bottom-up rows and, for a masked
// sheet, its 8-bit mask BMP right behind it (at the colour image's file size). The part of the
// rectangle that lies outside the sheet is black, and transparent in the mask.
#pragma once
#include <cstdint>

// Header words 2 and 3 of the sheet the last cut loaded; word 2 = 400 for a masked sheet.
extern uint32_t g_CutWords3[2];
