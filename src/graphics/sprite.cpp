/*
 * Holds one picture as a texture, a colour and a draw position, and draws it. Each creation call
 * drops the old texture, builds the new one and passes it to Finish, which sets the flag the draws
 * test. The setters keep the cached m_pos current through UpdatePos, and BeginDraw works it out
 * again before a draw. Creating a picture does not set its colour, so after Clear it needs
 * SetColor or a Draw with a non-zero colour to show.
 */
#include "graphics/sprite.h"

#include <algorithm>

#include "graphics/gfx_engine.h"

void Sprite::Release() {
  m_texture.reset();
  m_sprite = false;
}

void Sprite::Clear() {
  m_colour = 0;
  ClearHead();
  Release();
  UpdatePos();
}

// The position fields and the letterbox offsets can be changed from outside, which leaves m_pos
// stale until this runs; GetScreenPos returns m_pos as last worked out.
void Sprite::UpdatePos() {
  m_pos[0] = DrawX();
  m_pos[1] = DrawY();
  m_pos[2] = 0.0f;
}

void Sprite::SetPos(int32_t px, int32_t py) {
  x = px;
  y = py;
  UpdatePos();
}

// Replaces the offset and adds nothing to the last one: SetOffset(0, 0) brings the picture back to
// its own position.
void Sprite::SetOffset(int32_t ex, int32_t ey) {
  ax = ex;
  ay = ey;
  UpdatePos();
}

void Sprite::GetScreenPos(float out[3]) const {
  out[0] = m_pos[0];
  out[1] = m_pos[1];
  out[2] = m_pos[2];
}

bool Sprite::Finish(TexturePtr texture) {
  m_texture = std::move(texture);
  m_sprite = m_texture != nullptr;
  UpdatePos();
  return m_sprite;
}

// The old texture goes first, so a refused image leaves no picture at all, not the previous one.
bool Sprite::CreateFromBmp(plat::GpuDevice* device, const uint8_t* bmp, size_t size) {
  Release();
  return Finish(CreateTexFromBmp(this, device, bmp, size));
}

bool Sprite::CreateFromBmpMasked(plat::GpuDevice* device, const uint8_t* bmp, size_t size) {
  Release();
  return Finish(CreateTexFromBmpAlpha(this, device, bmp, size));
}

bool Sprite::CreateNamed(plat::GpuDevice* device, const char* pictureName, const uint8_t* bmp,
                         size_t size) {
  SetName(pictureName);
  return CreateFromBmp(device, bmp, size);
}

bool Sprite::CreateNamedMasked(plat::GpuDevice* device, const char* pictureName,
                               const uint8_t* bmp, size_t size) {
  SetName(pictureName);
  return CreateFromBmpMasked(device, bmp, size);
}

bool Sprite::CreateBlank(plat::GpuDevice* device, int32_t w, int32_t h) {
  Release();
  return Finish(CreateBlankTex(this, device, w, h));
}

bool Sprite::CreateBlankHole(plat::GpuDevice* device, int32_t w, int32_t h, int32_t hx, int32_t hy,
                             int32_t hw, int32_t hh) {
  Release();
  return Finish(CreateBlankTexHole(this, device, w, h, hx, hy, hw, hh));
}

// The colour is stored even when it is 0, so a Draw with 0 also hides the picture from later
// DrawIfVisible calls.
bool Sprite::BeginDraw(uint32_t colour) {
  m_colour = colour;
  if (colour == 0 || !m_sprite || m_texture == nullptr) return false;
  UpdatePos();
  if (g_PictureDrawHook != nullptr) g_PictureDrawHook(name, m_pos[0], m_pos[1], colour, 1, 1);
  return true;
}

void Sprite::Draw(plat::GpuDevice* device, uint32_t colour) {
  if (BeginDraw(colour) && device != nullptr) device->DrawSprite(*m_texture, nullptr, m_pos[0], m_pos[1], colour);
}

void Sprite::DrawThroughMask(plat::GpuDevice* device, uint32_t colour, const uint8_t* mask, size_t pitch,
                             int32_t mask_w, int32_t mask_h, const uint8_t alpha[256]) {
  if (!BeginDraw(colour) || device == nullptr) return;
  // Clipped to the smallest of image, texture and mask: widths 800, 1024 and 640 give 640. A
  // negative size becomes 0.
  const plat::GpuRect image{0, 0, std::max(0, std::min({iw, m_texture->Width(), mask_w})),
                            std::max(0, std::min({ih, m_texture->Height(), mask_h}))};
  device->DrawSpriteMasked(*m_texture, &image, m_pos[0], m_pos[1], colour, mask, pitch, alpha);
}

void Sprite::DrawIfVisible(plat::GpuDevice* device) {
  if (m_colour != 0 && m_sprite) Draw(device, m_colour);
}

void Sprite::BlitBmpRects(const uint8_t* bmp, size_t size, const DrawRect* rects, int count,
                          bool masked) {
  ::BlitBmpRects(m_texture.get(), bmp, size, rects, count, masked);
}

void Sprite::BlitRawRects(const uint8_t* bits, int32_t pitch, int32_t srcW, int32_t srcH,
                          const DrawRect* rects, int count) {
  ::BlitRawRects(m_texture.get(), bits, pitch, srcW, srcH, rects, count);
}

void Sprite::SetAlphaFromMask(const uint8_t* mask, int32_t width, int32_t height) {
  SetTextureAlphaFromMask(m_texture.get(), mask, width, height);
}

// A failed lock returns without Unlock, which is owed only after a successful one.
void Sprite::CopyToBackground() {
  if (m_texture == nullptr || g_Gfx == nullptr) return;
  plat::GpuLockedRect locked;
  if (m_texture->Lock(nullptr, &locked) != plat::GpuStatus::Ok) return;
  g_Gfx->CopyWorkRectToBackground(locked, m_texture->Width(), m_texture->Height());
  m_texture->Unlock();
}
