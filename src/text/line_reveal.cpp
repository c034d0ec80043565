#include "text/line_reveal.h"

#include <algorithm>
#include <cstring>

#include "graphics/bmp_image.h"
#include "graphics/gfx_engine.h"
#include "save/options.h"
#include "script/message_state.h"
#include "script/picture_path.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/waits.h"
#include "shell/wndproc.h"
#include "text/text_planes.h"

namespace {

constexpr int32_t kTypingRuns = 21;
constexpr int kFlatEntries = 34;

}  // namespace

void RevealGradient(const uint8_t* picture, size_t size, uint8_t gradient[kRevealEdge]) {
  BmpView colour, mask;
  if (picture != nullptr && ParseBmp(picture, size, &colour) &&
      ParseBmpMask(picture, size, colour, &mask) &&
      static_cast<size_t>(mask.width) * mask.height >= kRevealEdge) {
    std::memcpy(gradient, mask.bits, kRevealEdge);
    return;
  }
  for (int j = 0; j < kRevealEdge; ++j) {
    const int v = (kRevealEdge - 1 - j) * 255 / (kRevealEdge - 1 - kFlatEntries);
    gradient[j] = static_cast<uint8_t>(std::min(v, 255));
  }
}

void CopyRevealStep(const PlaneView& plane, plat::GpuTexture* texture, int32_t x, int32_t y,
                    int32_t rows, int64_t p, int32_t s, int64_t w,
                    const uint8_t gradient[kRevealEdge]) {
  if (plane.bits == nullptr || texture == nullptr || rows <= 0) return;
  // The copied range: from the line's start while the edge is still entering, then the newest
  // step and the edge.
  const int64_t front = int64_t{x} + p;
  int64_t from = x;
  if (p > kRevealEdge + s) from = p <= w ? front - kRevealEdge - s : front - kRevealEdge;
  const Span cols = ClipSpan(from, front, std::min(plane.w, texture->Width()));
  const Span rs = ClipSpan(y, int64_t{y} + rows, std::min(plane.h, texture->Height()));
  if (cols.Empty() || rs.Empty()) return;
  const plat::GpuRect rect{cols.begin, rs.begin, cols.end, rs.end};
  TextureLock lock(texture, &rect);
  if (!lock.Ok()) return;
  const bool edgeAtEnd = p > kRevealEdge + s;
  // The edge: columns c whose gradient entry j = c - (front - kRevealEdge) is at least 0 and,
  // once the edge has left the line's start, lies inside the line (p - kRevealEdge + j <= w).
  const int64_t edge = front - kRevealEdge;
  int64_t e0 = std::max<int64_t>(cols.begin, edge), e1 = cols.end;
  if (edgeAtEnd) e1 = std::min<int64_t>(e1, edge + (w - p + kRevealEdge) + 1);
  const size_t bytes = static_cast<size_t>(cols.end - cols.begin) * 4;
  for (int32_t r = rs.begin; r < rs.end; ++r) {
    const uint8_t* src = plane.bits + (static_cast<size_t>(r) * plane.w + cols.begin) * 4;
    uint8_t* row = lock.Pixel(cols.begin, r);
    std::memcpy(row, src, bytes);
    for (int64_t c = e0; c < e1; ++c) {
      uint8_t* alpha = row + (c - cols.begin) * 4 + 3;
      *alpha = static_cast<uint8_t>(*alpha * gradient[c - edge] / 255);
    }
  }
}

void GfxEngine::RevealMessageLine(int32_t x, int32_t y, const char* text) {
  ResetTextPlanePointers();
  // The whole line into the planes first, by the grey path, without touching the textures.
  const int64_t end = WalkLine(text, x, g_FontSize, [&](int64_t px, const uint8_t* chars) {
    uint32_t colour = static_cast<uint32_t>(g_TextColor);
    uint32_t shadow = static_cast<uint32_t>(g_ShadowColor);
    if (RewindReplaying()) {
      colour = static_cast<uint32_t>(g_ReadTextColor);
      shadow = static_cast<uint32_t>(g_ReadShadowColor);
    } else if (g_MsgReadState == 1 && g_GameMode == GameMode::kReading && g_OptKColChg != 0 &&
               g_NoReadSkip == 0) {
      colour = static_cast<uint32_t>(g_KColor);
      shadow = static_cast<uint32_t>(g_KShadowColor);
    }
    SetTextStyle(g_FontKind, g_FontSize, g_FontWeight, colour, shadow);
    DrawGlyphGray(nullptr, nullptr, chars, ClampPos(px), y, kTextPlaneW, kTextPlaneH, colour,
                  shadow);
  });
  const int64_t w = end - x;
  if (m_msgLayer.m_textTex == nullptr) return;

  char path[kCgPathSize];
  MakeCgPath(path, sizeof(path), "MSGGR");
  LoadImageToWork(path);
  uint8_t gradient[kRevealEdge];
  RevealGradient(m_workBmp, sizeof(m_workBmp), gradient);

  const int32_t s = g_FontSize + 2;
  const PlaneView a{PlanePixels(m_planeA), kTextPlaneW, kTextPlaneH};
  const PlaneView b{PlanePixels(m_planeB), kTextPlaneW, kTextPlaneH};
  bool finish = s < 1;  // a step that would never move the front: show the line at once
  for (int64_t p = 0; !finish && p < w + kRevealEdge; p += s) {
    if (g_EffectState != kTypingRuns) {
      finish = true;
      break;
    }
    PumpMessages();
    if (g_WindowActive == 0) {
      UploadTextPlanes();
      return;
    }
    WaitTime(0, static_cast<uint32_t>(g_ReadMode < 0 ? g_AutoSpeed : g_TextSpeed));
    CopyRevealStep(a, m_msgLayer.m_textTex.get(), x, y, g_FontSize, p, s, w, gradient);
    CopyRevealStep(b, m_msgLayer.m_shadowTex.get(), ClampPos(int64_t{x} + 2), ClampPos(int64_t{y} + 2),
                   g_FontSize, p, s, w, gradient);
    WaitTime(1, 0);
    RenderFrame();
  }
  if (!finish && g_EffectState == kTypingRuns) return;
  // Finish at once: the line's rows from x to the plane's right edge, without the edge.
  const int32_t width = ClampPos(int64_t{kTextPlaneW} - x);
  UploadPlaneRect(a, &m_msgLayer.m_textTex, x, y, width, g_FontSize);
  if (int64_t{x} + 2 <= INT32_MAX && int64_t{y} + 2 <= INT32_MAX) {
    UploadPlaneRect(b, &m_msgLayer.m_shadowTex, x + 2, y + 2, width, g_FontSize);
  }
  RenderFrame();
}
