// BMP screenshots: a picture, or the composed scene, saved as a BMP file in the "BMP" folder of
// the game folder (beside "SAVE", so a game's saves and pictures stay together).
//
// The file is a standard BMP that every viewer opens: the engine's picture in memory (unpadded
// rows) written with each row padded to four bytes and the header sizes fixed up; a masked
// picture's 8-bit mask BMP follows the colour BMP, padded the same way, at the offset the colour
// BMP's file-size field gives (viewers read the first image only).
//
// Rules of the writer:
//  - The file name is "BMP\" (or "BMP/") and one plain leaf: a leaf with a separator, ':' or ".."
//    is refused, as is an empty one. The names come from scene names, which save files restore.
//  - The limit (the caller's free space, 64-bit) is applied to every file: a file larger than it
//    is not written.
//  - The bytes written are bounded by the buffer the picture lies in and by its own rows, never
//    by its file-size field alone.
//  - The file is replaced atomically: any failure leaves the earlier file (or none) and the
//    result 0, never a cut file reported as written.
#pragma once
#include <cstddef>
#include <cstdint>

// Whether fileName names a file directly in the "BMP" folder (see above).
bool IsScreenshotFileName(const char* fileName);

// Writes the BMP image at image (available bytes; with mask, the mask BMP that follows it too)
// to fileName, the "BMP" folder made when missing. Returns the bytes written, 0 when refused or
// failed, or when limit is below the file's size.
uint32_t WriteBmpScreenshot(const uint8_t* image, size_t available, bool withMask, uint64_t limit,
                            const char* fileName);
