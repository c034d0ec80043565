// The area-averaging resize of the scene thumbnails: each destination pixel is the average of
// the source area it covers, a source pixel that it covers only in part weighing by the part
// covered, rounded to the nearest value. A solid colour stays exactly that colour; a pattern
// finer than the destination's pixels becomes its mean.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/bmp_image.h"

// The sw x sh top-left area of a 24- or 32-bit image (src, rows from the top) into dw x dh
// pixels of 4 bytes (blue, green, red, alpha 255). dst is the destination's top row; pitch the
// bytes from one row to the next below it (negative for a bottom-up destination). sw and sh are
// clamped to the image; nothing is written when an area is empty.
void ResizeAreaAverage(const BmpView& src, int32_t sw, int32_t sh, uint8_t* dst, ptrdiff_t pitch,
                       int32_t dw, int32_t dh);

// The sums run 32 columns at a time with AVX2 where the processor has it (chosen once), else 16
// with SSE2 and one at a time for the rest; all give the same pixels. Test hook: false forces
// the narrower ones. Returns whether AVX2 is now in use.
bool SetAreaAverageAvx2(bool enabled);
