/*
 * Keeps a picture's texture, place, colour and scale together and draws it through the GPU device.
 * The create calls store name and offsets, drop the old texture, build a new one and end in
 * Finish, which sets m_sprite and recomputes m_pos. Draw takes its place from m_pos, so code that
 * writes x, y or the offsets directly has to reach UpdatePos before drawing. DrawScaled borrows
 * these fields and the global letterbox offsets for one draw.
 */
#include "graphics/ordered_sprite.h"

namespace {
constexpr float kSqueezeCentreX = 400.0f;
}

void OrderedSprite::Release() {
  m_texture.reset();
  m_sprite = false;
}

void OrderedSprite::Clear() {
  m_key = 0;
  m_partner = -1;
  ClearHead();
  Release();
  UpdatePos();
}

void OrderedSprite::UpdatePos() {
  m_pos[0] = DrawX();
  m_pos[1] = DrawY();
  m_pos[2] = 0.0f;
}

void OrderedSprite::SetPos(int32_t px, int32_t py) {
  x = px;
  y = py;
  UpdatePos();
}

void OrderedSprite::SetExtraOffset(int32_t ex, int32_t ey) {
  ax = ex;
  ay = ey;
  UpdatePos();
}

// The flag needs a texture as well as the request, so a failed creation leaves an object that Draw
// skips. UpdatePos runs here because the create calls assign x, y and the offsets without SetPos.
bool OrderedSprite::Finish(TexturePtr texture, bool withSprite) {
  m_texture = std::move(texture);
  m_sprite = withSprite && m_texture != nullptr;
  UpdatePos();
  return m_texture != nullptr;
}

bool OrderedSprite::CreateFromBitmap(plat::GpuDevice* device, const uint8_t* bmp, size_t size) {
  Release();
  return Finish(CreateTexFromBmpAlpha(this, device, bmp, size), true);
}

bool OrderedSprite::CreateFromImage(plat::GpuDevice* device, const uint8_t* image, size_t size,
                                    int format) {
  Release();
  TexturePtr tex;
  if (format == -1) {
    tex = CreateTexFromDds(this, device, image, size);
  } else if (format == 0) {
    tex = CreateTexFromBmp(this, device, image, size);
  } else {
    tex = CreateTexFromBmpAlpha(this, device, image, size);
  }
  return Finish(std::move(tex), true);
}

bool OrderedSprite::CreateNamed(plat::GpuDevice* device, const char* pictureName,
                                const uint8_t* bmp, size_t size, int32_t px, int32_t py,
                                int32_t ox, int32_t oy) {
  ClearHead();
  Release();
  SetName(pictureName);
  x = px;
  y = py;
  dx = ox;
  dy = oy;
  return CreateFromBitmap(device, bmp, size);
}

bool OrderedSprite::Create(plat::GpuDevice* device, const char* pictureName, const uint8_t* bmp,
                           size_t size, int32_t px, int32_t py, int32_t ox, int32_t oy) {
  SetName(pictureName);
  x = px;
  y = py;
  dx = ox;
  dy = oy;
  ax = ay = 0;
  return CreateFromBitmap(device, bmp, size);
}

bool OrderedSprite::CreateMasked(plat::GpuDevice* device, const char* pictureName,
                                 const uint8_t* image, size_t size, int32_t px, int32_t py,
                                 int32_t ox, int32_t oy, int format) {
  SetName(pictureName);
  x = px;
  y = py;
  dx = ox;
  dy = oy;
  ax = ay = 0;
  return CreateFromImage(device, image, size, format);
}

bool OrderedSprite::UpdateImage(plat::GpuDevice* device, const uint8_t* bmp, size_t size,
                                bool masked) {
  // Neither path touches m_sprite, so after Release a texture made here exists but Draw still
  // skips it.
  if (m_texture != nullptr) return UpdateTextureFromBmp(&m_texture, this, device, bmp, size, masked);
  m_texture = masked ? CreateTexFromBmpAlpha(this, device, bmp, size)
                     : CreateTexFromBmp(this, device, bmp, size);
  return m_texture != nullptr;
}

void OrderedSprite::ClearAlphaRect(int32_t rx, int32_t ry, int32_t w, int32_t h) {
  ::ClearAlphaRect(m_texture.get(), rx, ry, w, h);
}

void OrderedSprite::Draw(plat::GpuDevice* device, uint32_t colour) {
  // Stored before the early return, so drawing with 0 also hides the picture from later
  // DrawIfVisible calls.
  m_colour = colour;
  if (colour == 0 || !m_sprite || m_texture == nullptr) return;
  // The sprite transform scales the position as well as the picture.
  const float px = m_pos[0] * m_scaleX;
  const float py = m_pos[1] * m_scaleY;
  if (g_PictureDrawHook != nullptr) g_PictureDrawHook(name, px, py, colour, m_scaleX, m_scaleY);
  if (device != nullptr && m_scaleX >= 0 && m_scaleY >= 0) {
    device->DrawSprite(*m_texture, nullptr, px, py, colour, m_scaleX, m_scaleY);
  }
}

void OrderedSprite::DrawIfVisible(plat::GpuDevice* device) {
  if (m_colour != 0 && m_sprite) Draw(device, m_colour);
}

void OrderedSprite::DrawScaled(plat::GpuDevice* device, float num, float den) {
  const int32_t sx = x, sy = y, sdx = dx, sdy = dy;
  const int32_t lbx = g_LetterboxX, lby = g_LetterboxY;
  // Zeroed for this draw because the place worked out below already contains dx and the letterbox
  // offsets.
  dx = 0;
  g_LetterboxX = g_LetterboxY = 0;
  const float s = den != 0.0f ? num / den : 0.0f;
  int32_t nx = 0;
  if (s != 0.0f) {
    const float c = kSqueezeCentreX - static_cast<float>(sdx);
    // A very small scale (the first of very many steps) puts the unscaled place far beyond the
    // word's range; the picture is then far below a pixel wide, so the place is held at 2^30.
    constexpr float kFar = 1073741824.0f;
    // Draw multiplies the position by s, so the wanted screen place is divided by s first. With x,
    // dx and the letterbox offset 0 and s = 0.5, c is 400 and place is (0 + 400 - 200) / 0.5 =
    // 400; Draw turns that into 200, so a picture 800 wide covers 200 to 600, still centred on
    // 400.
    float place = (static_cast<float>(sdx + sx + lbx) + c - s * c) / s;
    // The negated test also catches a NaN, whose conversion to int32_t would be undefined.
    if (!(place > -kFar)) place = -kFar;
    if (!(place < kFar)) place = kFar;
    nx = static_cast<int32_t>(place);
  }
  SetPos(nx, sy + lby);
  SetScale(s, 1.0f);
  if (m_colour != 0 && m_sprite) Draw(device, m_colour);
  g_LetterboxX = lbx;
  g_LetterboxY = lby;
  SetScale(1.0f, 1.0f);
  dx = sdx;
  dy = sdy;
  SetPos(sx, sy);
}

bool OrderedSprite::SaveAsDds(uint8_t* block, size_t capacity, int32_t offsets[2]) const {
  offsets[0] = dx;
  offsets[1] = dy;
  if (m_texture == nullptr) return false;
  return SaveTextureAsDds(*m_texture, iw, ih, block, capacity);
}
