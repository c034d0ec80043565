// The head every picture shares (Sprite, OrderedSprite, and the text and message layers): its
// position, offsets, texture and image sizes and the name it was made from.
//
// A picture is drawn at x + dx + ax + g_LetterboxX, y + dy + ay + g_LetterboxY.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/gpu.h"

constexpr int kPictureNameSize = 260;

using TexturePtr = std::unique_ptr<plat::GpuTexture>;

// Offsets added to every draw position. They stay 0 here: the game area is drawn unscaled into a
// back buffer of the game size and the present fits it into the window or the screen.
extern int32_t g_LetterboxX, g_LetterboxY;

// A test hook: when set, every picture draw reports the picture's name, draw position, colour
// and scale before it is drawn (the frame tests keep a draw log with it).
using PictureDrawHook = void (*)(const char* name, float x, float y, uint32_t colour, float scaleX,
                                 float scaleY);
extern PictureDrawHook g_PictureDrawHook;

struct SpriteBase {
  int32_t x = 0, y = 0;    // position in game pixels
  int32_t dx = 0, dy = 0;  // placement offsets
  int32_t qw = 0, qh = 0;  // texture size (a text layer's quad size)
  char name[kPictureNameSize] = {};  // empty: unused
  int32_t ax = 0, ay = 0;  // extra offset of moves and shakes
  int32_t iw = 0, ih = 0;  // size of the image the texture was made from

  // Position, offsets, sizes, name and extra offset back to zero.
  void ClearHead();
  void SetName(const char* text);
  float DrawX() const { return static_cast<float>(x + dx + ax + g_LetterboxX); }
  float DrawY() const { return static_cast<float>(y + dy + ay + g_LetterboxY); }

  // The four corners of the picture's quad in strip order, (L, T + qh), (L, T), (L + qw, T + qh),
  // (L + qw, T), from the draw position; the other vertex fields are kept.
  void UpdateQuad(plat::GpuVertex vertices[4]) const;
};

// The unit quad every quad starts from: (0, 1), (0, 0), (1, 1), (1, 0) with the same texture
// coordinates, z 0, rhw 1, white.
void SetUnitQuad(plat::GpuVertex vertices[4]);

// Draws a quad textured by texture (nullptr: the diffuse colour alone) on the device.
void DrawQuad(plat::GpuDevice* device, const plat::GpuVertex vertices[4],
              const plat::GpuTexture* texture);
