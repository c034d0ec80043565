// Names the picture loader keeps track of: the window-frame pictures ("system images", whose
// semi-transparent mask pixels follow the window-opacity setting) and the name of the last cut
// picture.
#pragma once
#include <cstdint>

#include "graphics/sprite_base.h"

constexpr int kSystemImageCount = 12;

// The message box frames, the message window frames, the backlog bar pieces and the button-bar
// base, in this order.
extern const char* const g_SystemImageNames[kSystemImageCount];

// 1 while the picture last loaded by LoadImageComposed is a system image, else 0 (declared with
// the texture helpers that read it).
extern int32_t g_SystemImage;

// The name of the last cut picture; LoadImageComposed clears it when another name is loaded, so
// that the next cut reloads its source.
extern char g_LastImageName[kPictureNameSize];
// Forgets it: every change of the work image in place (tones, halving, filters, animation frames
// unpacked into it) calls this, so that a later cached cut loads its sheet again.
void ClearLastImageName();

// Whether a leaf name is one of the system images (exact, case-sensitive).
bool IsSystemImageName(const char* leaf);
