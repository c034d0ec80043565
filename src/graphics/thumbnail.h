// The two 120 x 144 pictures of a save record: the scene thumbnail (GfxEngine::MakeThumbnail)
// and the icon cut from a picture (GfxEngine::MakeIcon), both in m_iconBuf as 32-bit pixels
// (blue, green, red, alpha 255), rows bottom-up, 480 bytes apart; and the composed scene they
// start from.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t kThumbWidth = 120;
constexpr int32_t kThumbHeight = 144;
constexpr int32_t kThumbSceneHeight = 90;                   // the scene at 120 x 90 on top
constexpr int32_t kThumbSmallWidth = 72, kThumbSmallHeight = 54;  // and at 72 x 54 below it
constexpr uint32_t kThumbBytes = kThumbWidth * kThumbHeight * 4;  // 69,120

constexpr size_t kThumbBmpSize = 4194304;
// The composed scene: a 24-bit BMP of the background's size.
extern uint8_t g_ThumbBmp[kThumbBmpSize];

// Composes the current scene (g_SceneLayers) into g_ThumbBmp: the background, then the
// characters from the back to the front, each at the place the placement rule gives for the
// characters present. The characters' screen x are written into their records as well. Without
// a background name g_ThumbBmp keeps what it holds.
void ComposeThumbnail();

struct BmpView;
// The two copies of the block from the sw x sh top-left area of the scene (clamped to it): the
// 120 x 90 one shrunk from the scene, the 72 x 54 one from that. block: kThumbBytes, rows
// bottom-up; the rest of it is left as it is.
void ShrinkSceneIntoBlock(const BmpView& scene, int32_t sw, int32_t sh, uint8_t* block);

// Copies h rows of w 32-bit pixels from src + srcOffset (srcSize bytes in all, rows w x 4 bytes
// apart) into dst (dstWidth x dstHeight pixels, rows dstWidth x 4 bytes apart) at column x, the
// first source row to row y + h - 1 and each next one a row higher. Clipped to both.
void CopyPixelRowsFlipped(uint8_t* dst, int32_t dstWidth, int32_t dstHeight, int32_t x, int32_t y,
                          int32_t w, int32_t h, const uint8_t* src, size_t srcSize,
                          size_t srcOffset);
