// The message window's pictures, in our own art: the frame "WAKU%d0" (a rounded panel whose
// body is mask 1, so the window opacity setting shows through it), the reveal gradient "MSGGR",
// the click-wait icon "CLICK_00" .. "CLICK_11" and the button sheet "WAKUB" with the voice-replay
// button at (648, 0).
#pragma once
#include <cstdint>
#include <string>

#include "gamekit/picture_writer.h"

namespace gamekit {

// A frame of w x h: a light rim, a dark blue body of mask 1, the corners outside the rounding
// transparent (mask 255).
Image WindowFrameImage(int32_t w, int32_t h);
// 96 x 4 with every mask row the soft edge: 255 for the first 34 bytes, then falling evenly to 0.
Image RevealGradientImage();
// Frame i of the twelve: a 16 x 16 dot circling a small ring.
Image ClickFrameImage(int i);
// The 680 x 32 button sheet: plain buttons, and the voice-replay button at (648, 0), 32 x 32.
Image ButtonSheetImage();

// Writes CG\WAKU<wallpaper>0.IAF, CG\WAKU20.IAF (the frames, w x h), CG\MSGGR.IAF,
// CG\CLICK_00.IAF .. CG\CLICK_11.IAF and CG\WAKUB.IAF into folder (its CG folder must exist).
bool WriteWindowPictures(const std::string& folder, int wallpaper, int32_t w, int32_t h);

}  // namespace gamekit
