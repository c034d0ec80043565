// The message planes: reset, characters and strings into them, uploads into the message layer's
// text textures.
#include "text/text_planes.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics/dds_image.h"
#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "save/options.h"
#include "script/message_state.h"
#include "script/script_state.h"
#include "shell/wndproc.h"

// Lets the WalkLine template in the header test lead bytes without including the code page header.
bool IsLeadByteOf(uint8_t b) { return plat::IsLeadByte(b); }

// For size 24 the step is 104: x 0 and x 100 both go to 104, and x 104 goes on to 208.
int64_t NextTabStop(int64_t x, int32_t size) {
  const int64_t step = (int64_t{size} * 8 + 16) / 2;
  // Also keeps the remainder below from dividing by zero, as size -2 would give a step of 0.
  if (step < 1) return x;
  x += step;
  return x - x % step;
}

// Size 24 gives 26 for a double-byte character and 13 for a single byte; an odd full width rounds
// down when halved.
int64_t GlyphAdvance(int n, int32_t size) {
  const int64_t full = int64_t{size} + 2;
  return n == 2 ? full : full / 2;
}

int32_t ClampPos(int64_t x) { return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); }

namespace {

PlaneView Plane(uint8_t* plane) { return {PlanePixels(plane), kTextPlaneW, kTextPlaneH}; }

void CopyWholePlane(uint8_t* plane, TexturePtr* texture) {
  UploadPlaneRect(Plane(plane), texture, 0, 0, kTextPlaneW, kTextPlaneH);
}

}  // namespace

// UploadTextRect reads through these pointers, so they must be set before it runs.
void GfxEngine::ResetTextPlanePointers() {
  m_planePtr[0] = m_planeA;
  m_planePtr[1] = m_planeB;
}

void GfxEngine::ResetTextPlanes() {
  ResetTextPlanePointers();
  std::memset(m_planeA, 0, sizeof(m_planeA));
  std::memset(m_planeB, 0, sizeof(m_planeB));
  // The headers come after the clearing, which covers the whole buffers and would erase them.
  // UploadTextPlanes needs them when it builds textures from the planes as complete images.
  WriteDdsHeader(m_planeA, kTextPlaneW, kTextPlaneH);
  WriteDdsHeader(m_planeB, kTextPlaneW, kTextPlaneH);
  CopyWholePlane(m_planeA, &m_msgLayer.m_textTex);
  CopyWholePlane(m_planeB, &m_msgLayer.m_shadowTex);
}

void GfxEngine::DrawMessageChar(int mode, int32_t x, int32_t y, const uint8_t* chars) {
  ResetTextPlanePointers();
  TexturePtr* a = &m_msgLayer.m_textTex;
  TexturePtr* b = &m_msgLayer.m_shadowTex;
  const uint32_t colour = m_textStyle.colour;
  const uint32_t shadow = m_textStyle.shadowColour;
  if (g_FontSmooth != 0) {
    DrawGlyphGray(a, b, chars, x, y, kTextPlaneW, kTextPlaneH, colour, shadow);
  } else {
    DrawGlyphGdi(a, b, chars, x, y, kTextPlaneW, kTextPlaneH, colour, shadow);
  }
  // Only mode -1 shows the text character by character, with a frame after each glyph. Skipping,
  // an inactive window or line flag 2 or 99 leaves the glyph drawn but renders no frame here.
  if (mode != -1 || IsSkipping() || g_WindowActive == 0 || g_MsgLineFlag == 2 ||
      g_MsgLineFlag == 99) {
    return;
  }
  RenderFrame();
}

void GfxEngine::DrawTextLine(int mode, int32_t x, int32_t y, const char* text) {
  // WalkLine keeps x in 64 bits, so a long string cannot overflow it; each position is clamped
  // only when handed to the glyph call.
  WalkLine(text, x, m_textStyle.size,
           [&](int64_t px, const uint8_t* chars) { DrawMessageChar(mode, ClampPos(px), y, chars); });
}

void GfxEngine::DrawMessageText(int mode, int32_t x, int32_t y, const char* text) {
  // With FONTSMTH the whole string goes to DrawTextLine; without, the same walk.
  DrawTextLine(mode, x, y, text);
}

// Reads the planes as packed rows of w pixels, not of kTextPlaneW. A missing texB is skipped by
// UploadPlaneRect, while a missing texA stops both uploads.
void GfxEngine::UploadTextRect(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h) {
  if (texA == nullptr || *texA == nullptr || w <= 0 || h <= 0) return;
  // Rows w pixels apart: as many as the plane holds.
  const int64_t room = int64_t{kTextPlaneW} * kTextPlaneH / w;
  // The plane holds 792 x 120 = 95040 pixels, so a width of 1000 allows at most 95 rows, and a
  // larger h is cut to that.
  const int32_t rows = static_cast<int32_t>(std::min<int64_t>(h, room));
  UploadPlaneRect({PlanePixels(m_planePtr[0]), w, rows}, texA, 0, 0, w, rows);
  UploadPlaneRect({PlanePixels(m_planePtr[1]), w, rows}, texB, 0, 0, w, rows);
}

void GfxEngine::ClearTextPlanes() {
  ResetTextPlanes();
  UploadTextRect(&m_msgLayer.m_textTex, &m_msgLayer.m_shadowTex, kTextPlaneW, kTextPlaneH);
}

void GfxEngine::UploadTextPlanes() {
  ResetTextPlanePointers();
  m_msgLayer.m_shown = 1;
  CopyWholePlane(m_planeA, &m_msgLayer.m_textTex);
  CopyWholePlane(m_planeB, &m_msgLayer.m_shadowTex);
  // While skipping, both textures are released and built anew from the plane images, header
  // included. The test looks at the text texture only, and the shadow follows it.
  if (IsSkipping() && m_msgLayer.m_textTex != nullptr) {
    m_msgLayer.m_textTex.reset();
    CreateTextureFromImage(m_planeA, kPlaneSize, &m_msgLayer.m_textTex);
    m_msgLayer.m_shadowTex.reset();
    CreateTextureFromImage(m_planeB, kPlaneSize, &m_msgLayer.m_shadowTex);
  }
  RenderFrame();
}

void GfxEngine::RedrawFrame() {
  // Cleared before the render, so that the frame drawn next already finds it at 0.
  m_msgLayer.m_plateDrawn = 0;
  RenderFrame();
}
