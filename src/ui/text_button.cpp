/*
 * Builds a button from up to two pictures with a text layer each, and draws one such pair per
 * call, plain or scaled. SetImage with k = 0 has to succeed before anything is drawn, since the
 * draws need m_hasNormal. Both labels share m_text but are rendered separately, in the style
 * current at that moment. The scaled draws temporarily change the letterbox offsets, the sprite
 * and the label's quad, and put them back before returning.
 */
#include "ui/text_button.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics/bmp_image.h"
#include "graphics/dds_image.h"
#include "graphics/gfx_engine.h"

namespace {

int32_t Get32(const uint8_t* p) {
  // Assembled byte by byte, low byte first, so p needs no alignment; the unsigned shifts keep a
  // high byte of 128 or more well defined.
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}

bool IsDds(const uint8_t* part, size_t size) {
  return part != nullptr && size >= 4 && std::memcmp(part, "DDS ", 4) == 0;
}

// The image's size from its header: "BM" width at 18 and height at 22 (negative for top-down
// rows), "DDS " height at 12 and width at 16. Zero unless the header is there and both sides
// are 1 to 4095.
void HeaderSize(const uint8_t* part, size_t size, int32_t* w, int32_t* h) {
  // 64 bits, so that negating a height of INT32_MIN does not overflow.
  int64_t iw = 0, ih = 0;
  // 26 bytes reach the end of the height field at 22, as 20 do for the width at 16 in the other
  // branch.
  if (part != nullptr && size >= 26 && part[0] == 'B' && part[1] == 'M') {
    iw = Get32(part + 18);
    ih = Get32(part + 22);
    if (ih < 0) ih = -ih;
  } else if (IsDds(part, size) && size >= 20) {
    ih = static_cast<uint32_t>(Get32(part + 12));
    iw = static_cast<uint32_t>(Get32(part + 16));
  }
  const bool ok = iw >= 1 && iw < 4096 && ih >= 1 && ih < 4096;
  *w = ok ? static_cast<int32_t>(iw) : 0;
  *h = ok ? static_cast<int32_t>(ih) : 0;
}

int32_t FontSize() { return g_Gfx != nullptr ? g_Gfx->m_textStyle.size : 0; }

int32_t ToInt(double v) {
  // Clamped first, as converting a double outside the range of int32_t is undefined. The fraction
  // is dropped.
  return static_cast<int32_t>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

void TextButton::SetImage(int k, const uint8_t* part, size_t size, const char* text, int32_t x,
                          int32_t y, int32_t w, int32_t h, int cut, int32_t hAlign,
                          int32_t vAlign) {
  if (k < 0 || k > 1) return;
  m_active = m_enabled = 1;
  // A width of 0 replaces the height passed in as well.
  if (w == 0) HeaderSize(part, size, &w, &h);
  m_width = w;
  m_height = h;
  if (w <= 0 || h <= 0) {
    if (k == 0) m_hasNormal = 0;
    return;
  }
  if (k == 0) m_hasNormal = 1;
  OrderedSprite& pic = m_pictures[k];
  // DDS data gets -1 in place of the mask flag, whatever cut is.
  pic.CreateMasked(g_Device, "", part, size, x, y, 0, 0, IsDds(part, size) ? -1 : (cut != 0 ? 1 : 0));
  pic.SetColor(0);
  m_pictureCount = static_cast<uint32_t>(k + 1);
  m_labels[k] = std::make_unique<TextLayer>(w, h);
  TextLayer& label = *m_labels[k];
  label.ClearToColor(0, g_Gfx != nullptr ? g_Gfx->GetTextColor() : 0);
  label.SetPos(x, y);
  label.SetVisible(1);
  // This overwrites the text for both looks; the other label keeps its old drawing until it is
  // redrawn.
  CopyLabel(m_text, text, kLabelSize - 1);
  m_hAlign[k] = hAlign;
  m_vAlign[k] = vAlign;
  DrawLabel(k);
}

// Draws without clearing, so SetText and Relayout clear the layer first.
void TextButton::DrawLabel(int k) {
  TextLayer* label = m_labels[k].get();
  if (label == nullptr) return;
  const LabelPos at =
      PlaceLabel(m_width, m_height, FontSize(), std::strlen(m_text), m_hAlign[k], m_vAlign[k]);
  label->DrawText(m_text, at.x, at.y, 0);
}

void TextButton::Draw(int k) {
  if (m_active == 0 || m_enabled == 0 || m_hasNormal == 0 || k < 0 || k > 1) return;
  OrderedSprite& pic = m_pictures[k];
  pic.Draw(g_Device, plat::kGpuWhite);
  if (m_labels[k] != nullptr) m_labels[k]->Draw();
  if (!(m_state == 1 && k == 1)) pic.SetColor(0);
}

void TextButton::SetText(int k, const char* text, int32_t hAlign, int32_t vAlign) {
  if (k < 0 || k > 1) return;
  CopyLabel(m_text, text, kLabelSize - 1);
  if (hAlign != -1) m_hAlign[k] = hAlign;
  if (vAlign != -1) m_vAlign[k] = vAlign;
  TextLayer* label = m_labels[k].get();
  // Without a layer the new text and alignments are still stored.
  if (label == nullptr) return;
  label->ClearRect(0, 0, label->Width(), label->Height());
  DrawLabel(k);
}

void TextButton::Relayout() {
  for (int k = 0; k < 2; ++k) {
    TextLayer* label = m_labels[k].get();
    if (label == nullptr) continue;
    label->ClearRect(0, 0, label->Width(), label->Height());
    DrawLabel(k);
    label->SetVisible(1);
  }
}

void TextButton::ClearText() {
  for (auto& label : m_labels) {
    // m_text is left alone, so Relayout brings the labels back.
    if (label != nullptr) label->FillRectColor(0, 0, label->Width(), label->Height(), 0, 0, 0, 0);
  }
}

void TextButton::DrawSqueezed(int k, int32_t num, int32_t den) { DrawScaled(k, num, den, false); }

void TextButton::DrawZoomed(int k, int32_t num, int32_t den) { DrawScaled(k, num, den, true); }

void TextButton::DrawScaled(int k, int32_t num, int32_t den, bool zoom) {
  if (num <= 0 || den <= 0) return;  // nothing would be seen, and the divisions need both
  if (m_active == 0 || m_enabled == 0 || m_hasNormal == 0 || k < 0 || k > 1) return;
  OrderedSprite& pic = m_pictures[k];
  const int32_t x = pic.x, y = pic.y, w = m_width, h = m_height;
  const int32_t lbx = g_LetterboxX, lby = g_LetterboxY;
  // The offsets go into px and py instead, so that they are divided by the scale as well. A return
  // added between here and the end would leave them at 0.
  g_LetterboxX = g_LetterboxY = 0;
  const float f = static_cast<float>(num) / static_cast<float>(den);
  // The sprite transform scales the position too: the position is divided by the scale first.
  const double px = ((w - f * w) * 0.5 + x + lbx) / f;
  // With w 200, x 100, no letterbox and 1 / 2, px is (50 + 100) / 0.5 = 300; scaled, that lands on
  // 150, and the picture, now 100 wide, stays centred on 200. A squeeze keeps the vertical scale
  // at 1, so y needs no division.
  const double py = zoom ? ((h - f * h) * 0.5 + y + lby) * (1.0 / f) : static_cast<double>(y) + lby;
  const uint32_t colour = pic.m_colour;
  pic.SetPos(ToInt(px), ToInt(py));
  pic.SetScale(f, zoom ? f : 1.0f);
  pic.Draw(g_Device, plat::kGpuWhite);
  pic.SetScale(1.0f, 1.0f);
  pic.SetPos(x, y);
  pic.SetColor(colour);
  if (TextLayer* label = m_labels[k].get()) {
    const int32_t qw = label->qw, qh = label->qh, ex = label->ax, ey = label->ay;
    // Multiplied in 64 bits before dividing: with w 200 and 1 / 2, sw is 100 and left is 50, the
    // same inset as the picture's.
    const int64_t sw = int64_t{w} * num / den, sh = int64_t{h} * num / den;
    const int64_t left = zoom ? w / 2 - sw / 2 : (w - sw) / 2;
    const int64_t top = zoom ? h / 2 - sh / 2 : 0;
    const int64_t quadW = int64_t{qw} * num / den;
    const int64_t quadH = zoom ? int64_t{qh} * num / den : qh;
    label->SetQuadRect(ToInt(double(left)), ToInt(double(top)), ToInt(double(quadW)),
                       ToInt(double(quadH)));
    label->Draw();
    // Restored so that a later plain Draw gets the label at its full size.
    label->SetQuadRect(ex, ey, qw, qh);
  }
  g_LetterboxX = lbx;
  g_LetterboxY = lby;
}
