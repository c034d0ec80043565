// The change pictures of a crossfade. When a character on screen is replaced by another picture
// of the same character at the same place, the pixels that are opaque in both stay opaque under
// the fading pair, so only what differs fades.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/dds_image.h"

// The overlap of two 32-bit images placed at (ax, ay) and (bx, by): a DDS image (appended to
// out, which is cleared first) of the rectangle both cover, at (*ox, *oy) = (max x, max y). A
// pixel is A's where A and B are both opaque there, else transparent. Positions are compared by
// coordinates, so nothing outside either image is read or written. False (out empty) when the
// images do not overlap.
bool ComposeOverlap(const DdsView& a, int32_t ax, int32_t ay, const DdsView& b, int32_t bx,
                    int32_t by, std::vector<uint8_t>* out, int32_t* ox, int32_t* oy);
