// Halving the brightness of a BMP image in memory (a background loaded with the half-brightness
// filter byte of its record).
#pragma once
#include <cstddef>
#include <cstdint>

// 16, 24 and 32 bits per pixel: the pixel data (file size minus pixel offset) in blocks of 8
// bytes, each byte halved; a tail shorter than 8 bytes stays. 8 bits per pixel: the blue, green
// and red bytes of each palette entry (the colours-used count, 256 when it is 0) halved. Other
// depths stay as they are. Nothing outside the image, its capacity bytes or 256 palette entries
// is touched: an image whose headers do not fit is left alone.
void HalveBmpColours(uint8_t* bmp, size_t capacity);
