/*
 * Keeps the letterbox offsets and the draw hook, resets and names picture heads, and works out and
 * draws their quads.
 */
#include "graphics/sprite_base.h"

#include <cstring>

int32_t g_LetterboxX = 0;
int32_t g_LetterboxY = 0;
PictureDrawHook g_PictureDrawHook = nullptr;

void SpriteBase::ClearHead() {
  x = y = dx = dy = qw = qh = ax = ay = iw = ih = 0;
  std::memset(name, 0, sizeof(name));
}

// At most 259 bytes are copied over a zeroed buffer, so the name always ends in NUL; a null text
// leaves it empty.
void SpriteBase::SetName(const char* text) {
  std::memset(name, 0, sizeof(name));
  if (text != nullptr) std::strncpy(name, text, sizeof(name) - 1);
}

// With the draw position at (10, 20) and a size of 30 x 40 the corners are (10, 60), (10, 20),
// (40, 60), (40, 20).
void SpriteBase::UpdateQuad(plat::GpuVertex vertices[4]) const {
  const float l = DrawX();
  const float t = DrawY();
  const float w = static_cast<float>(qw);
  const float h = static_cast<float>(qh);
  vertices[0].x = l;     vertices[0].y = t + h;
  vertices[1].x = l;     vertices[1].y = t;
  vertices[2].x = l + w; vertices[2].y = t + h;
  vertices[3].x = l + w; vertices[3].y = t;
}

void SetUnitQuad(plat::GpuVertex vertices[4]) {
  static constexpr float kCorners[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    vertices[i] = {kCorners[i][0], kCorners[i][1], 0.0f, 1.0f, plat::kGpuWhite, kCorners[i][0],
                   kCorners[i][1]};
  }
}

void DrawQuad(plat::GpuDevice* device, const plat::GpuVertex vertices[4],
              const plat::GpuTexture* texture) {
  if (device == nullptr) return;
  device->DrawQuad(texture, vertices);
}
