// Sprite: a plain picture (backgrounds, the overlay, the letterbox borders): one texture drawn
// whole at its draw position with one modulation colour (0 hides it).
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/sprite_base.h"
#include "graphics/texture_helpers.h"

class Sprite : public SpriteBase {
 public:
  uint32_t m_colour = 0;   // ARGB modulation colour; 0: hidden
  bool m_sprite = false;   // the sprite object exists: the picture can be drawn
  TexturePtr m_texture;
  float m_pos[3] = {};     // draw position (z 0)

  // Drops the texture and the sprite object (a device reset); name, position and colour stay.
  void Release();
  // Colour 0, head cleared, texture and sprite object dropped.
  void Clear();

  void SetPos(int32_t px, int32_t py);
  void SetOffset(int32_t ex, int32_t ey);  // the extra offset ax, ay
  void GetScreenPos(float out[3]) const;
  void SetColor(uint32_t colour) { m_colour = colour; }

  // Make the picture from a colour BMP (opaque) or a masked one; false when the image is refused.
  bool CreateFromBmp(plat::GpuDevice* device, const uint8_t* bmp, size_t size);
  bool CreateFromBmpMasked(plat::GpuDevice* device, const uint8_t* bmp, size_t size);
  bool CreateNamed(plat::GpuDevice* device, const char* pictureName, const uint8_t* bmp,
                   size_t size);
  bool CreateNamedMasked(plat::GpuDevice* device, const char* pictureName, const uint8_t* bmp,
                         size_t size);
  bool CreateBlank(plat::GpuDevice* device, int32_t w, int32_t h);
  bool CreateBlankHole(plat::GpuDevice* device, int32_t w, int32_t h, int32_t hx, int32_t hy,
                       int32_t hw, int32_t hh);

  // Stores the colour and draws the whole texture at the draw position (nothing when the colour
  // is 0 or the picture has no sprite object).
  void Draw(plat::GpuDevice* device, uint32_t colour);
  // Draw with the stored colour when it is non-zero.
  void DrawIfVisible(plat::GpuDevice* device);
  // As Draw, but only the part of the picture's image the mask covers (mask_w x mask_h from the
  // top left), each texel with the alpha alpha[mask byte] (one byte per texel, rows pitch bytes
  // apart) in place of its own (plat::GpuDevice::DrawSpriteMasked).
  void DrawThroughMask(plat::GpuDevice* device, uint32_t colour, const uint8_t* mask, size_t pitch,
                       int32_t mask_w, int32_t mask_h, const uint8_t alpha[256]);

  void BlitBmpRects(const uint8_t* bmp, size_t size, const DrawRect* rects, int count,
                    bool masked);
  void BlitRawRects(const uint8_t* bits, int32_t pitch, int32_t srcW, int32_t srcH,
                    const DrawRect* rects, int count);
  void SetAlphaFromMask(const uint8_t* mask, int32_t width, int32_t height);
  // Copies this picture's game-sized top-left rectangle into the on-screen background's texture.
  void CopyToBackground();

 private:
  // Stores the colour; true when there is something to draw (the draw hook told of it).
  bool BeginDraw(uint32_t colour);
  void UpdatePos();
  bool Finish(TexturePtr texture);
};
