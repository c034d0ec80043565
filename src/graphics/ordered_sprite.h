// OrderedSprite: a picture with a draw-order key (characters and every control piece). Key 0 is
// not part of the scene; smaller keys are drawn later, on top. Its Draw uses the stored draw
// position, which SetPos, SetExtraOffset and the create operations compute.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/sprite_base.h"
#include "graphics/texture_helpers.h"

class OrderedSprite : public SpriteBase {
 public:
  int32_t m_key = 0;          // draw-order key; 0: not drawn in the scene
  int32_t m_partner = -1;     // change partner of the change transitions; -1 none
  uint32_t m_colour = plat::kGpuWhite;  // -1 opaque, 0 hidden
  TexturePtr m_texture;
  bool m_sprite = false;      // the sprite object exists: the picture can be drawn
  float m_pos[3] = {};        // draw position (z 0)
  float m_scaleX = 1.0f, m_scaleY = 1.0f;  // the sprite transform (SetScale); scales positions too

  void Release();
  // Key 0, partner -1, head cleared, texture and sprite object dropped; the colour stays.
  void Clear();

  void SetPos(int32_t px, int32_t py);
  void SetExtraOffset(int32_t ex, int32_t ey);
  void SetColor(uint32_t colour) { m_colour = colour; }

  // A masked picture from a colour BMP and its mask.
  bool CreateFromBitmap(plat::GpuDevice* device, const uint8_t* bmp, size_t size);
  // format -1: a DDS image; 0: an opaque BMP; other: a masked BMP.
  bool CreateFromImage(plat::GpuDevice* device, const uint8_t* image, size_t size, int format);
  // Head zeroed, then name, position and offsets, then CreateFromBitmap.
  bool CreateNamed(plat::GpuDevice* device, const char* pictureName, const uint8_t* bmp,
                   size_t size, int32_t px, int32_t py, int32_t ox, int32_t oy);
  // Name, position, offsets, extra offset 0, then CreateFromBitmap / CreateFromImage.
  bool Create(plat::GpuDevice* device, const char* pictureName, const uint8_t* bmp, size_t size,
              int32_t px, int32_t py, int32_t ox, int32_t oy);
  bool CreateMasked(plat::GpuDevice* device, const char* pictureName, const uint8_t* image,
                    size_t size, int32_t px, int32_t py, int32_t ox, int32_t oy, int format);
  // Refills the texture from a BMP (re-made when it does not fit), or makes one without a sprite
  // object when there is none.
  bool UpdateImage(plat::GpuDevice* device, const uint8_t* bmp, size_t size, bool masked);
  void ClearAlphaRect(int32_t rx, int32_t ry, int32_t w, int32_t h);
  void SetScale(float sx, float sy) { m_scaleX = sx; m_scaleY = sy; }

  // Stores the colour and draws at the stored position (scaled by the sprite transform).
  void Draw(plat::GpuDevice* device, uint32_t colour);
  void DrawIfVisible(plat::GpuDevice* device);
  // The horizontal squeeze of the change effects: the picture drawn s = num / den times its
  // width about screen x 400; position, offsets and transform are restored afterwards.
  void DrawScaled(plat::GpuDevice* device, float num, float den);

  // The picture as an uncompressed DDS image (iw x ih x 4 + 128 bytes) in block, its dx, dy in
  // offsets. False when there is no texture or the block is too small.
  bool SaveAsDds(uint8_t* block, size_t capacity, int32_t offsets[2]) const;

 private:
  void UpdatePos();
  bool Finish(TexturePtr texture, bool withSprite);
};
