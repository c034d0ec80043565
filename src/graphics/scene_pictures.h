// The scene pictures the display routines put on the screen (GfxEngine::SetBackground and its
// kin, scene_pictures.cpp) and the state they read.
#pragma once
#include <cstdint>

// The position every new background gets: the picture commands' scroll of the background.
extern int32_t g_BgScrollX, g_BgScrollY;
