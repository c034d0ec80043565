/*
 * Builds, places and draws the message window from three quads: the frame, the text and the name
 * plate. Init stores the origin and calls Create, which makes the textures, marks the quad buffers
 * as made and fills them. Later moves recompute the quads from the origin and copy them into those
 * buffers, and Draw reads only the buffers. Reset and ReleaseTextures leave the button bar and the
 * click icons alone; Destroy drops these as well.
 */
#include "text/msg_layer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "graphics/ordered_sprite.h"
#include "save/options.h"
#include "script/message_state.h"
#include "script/picture_path.h"
#include "text/plane_copy.h"
#include "text/waku_bar.h"

namespace {

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The texture-size rounding of a size made from the font size (0 x 0 when none fits).
void RoundedSize(int64_t w, int64_t h, int32_t* tw, int32_t* th) {
  if (!CalcTextureSize(Clamp32(w), Clamp32(h), tw, th)) *tw = *th = 0;
}

// Asks the lock for each row's address, since rows of a locked texture need not lie end to end. A
// failed lock leaves the texture as it was.
void FillTexture(plat::GpuTexture* texture, uint32_t pixel) {
  TextureLock lock(texture);
  if (!lock.Ok()) return;
  for (int32_t r = 0; r < lock.Height(); ++r) {
    uint32_t* row = reinterpret_cast<uint32_t*>(lock.Pixel(0, r));
    std::fill(row, row + lock.Width(), pixel);
  }
}

// The quad of a w x h rectangle at (l, t), in strip order.
void RectQuad(plat::GpuVertex v[4], int64_t l, int64_t t, int32_t w, int32_t h) {
  // Order is bottom-left, top-left, bottom-right, top-right. Only x and y are written, so the
  // other vertex fields keep what SetUnitQuad gave them.
  const float x0 = static_cast<float>(l), y0 = static_cast<float>(t);
  v[0].x = x0;     v[0].y = y0 + h;
  v[1].x = x0;     v[1].y = y0;
  v[2].x = x0 + w; v[2].y = y0 + h;
  v[3].x = x0 + w; v[3].y = y0;
}

// Does nothing until made is set, so Create has to set the flag before each upload.
void Upload(QuadBuffer* vb, const plat::GpuVertex quad[4]) {
  if (vb->made) std::copy(quad, quad + 4, vb->v);
}

void DrawBuffer(plat::GpuDevice* device, const QuadBuffer& vb, const TexturePtr& texture) {
  if (device == nullptr || !vb.made || texture == nullptr) return;
  device->DrawQuad(texture.get(), vb.v);
}

}  // namespace

bool MsgVoicePlayable() {
  // The range test must come before g_MsgVoiceGroup is used as an index below.
  if (g_MsgVoiceNo == -1 || g_MsgVoiceId == -1 || g_MsgVoiceGroup == -1) return false;
  // A group restored from a save may be anything: outside the five there is no voice to play.
  if (g_MsgVoiceGroup < 0 || g_MsgVoiceGroup >= kVoiceGroupCount) return false;
  return g_VoiceGroupOff[g_MsgVoiceGroup] == 0;
}

MsgLayer::MsgLayer() {
  SetUnitQuad(m_frameQuad);
  SetUnitQuad(m_textQuad);
  SetUnitQuad(m_plateQuad);
}

MsgLayer::~MsgLayer() { Destroy(); }

// Leaves the name, the text offset, the bar and the click frames as they are; Init sets the first
// two again.
void MsgLayer::Reset() {
  m_shown = 0;
  SetUnitQuad(m_frameQuad);
  SetUnitQuad(m_textQuad);
  SetUnitQuad(m_plateQuad);
  m_textW = m_textH = 0;
  m_plateX = m_plateY = 8;
  m_plateW = m_plateH = 0;
  ReleaseTextures();
}

// The origin and text offset must be stored before Create, which computes the quads from them.
void MsgLayer::Init(plat::GpuDevice* device, const char* frameName, const uint8_t* frame,
                    size_t size, int32_t px, int32_t py, int32_t ox, int32_t oy) {
  SetName(frameName);
  x = px;
  y = py;
  m_textOx = ox;
  m_textOy = oy;
  m_shown = 1;
  Create(device, frame, size);
}

void MsgLayer::Create(plat::GpuDevice* device, const uint8_t* frame, size_t size) {
  CreateAlphaTextureFromBmp(device, frame, size, &m_frameTex, &qw, &qh);
  // One character cell is the font size plus 2. Font size 24 gives 26, so the text area is 27
  // cells by 4 lines, 702 x 104, and the plate 702 x 70, both before rounding.
  const int64_t line = int64_t{g_FontSize} + 2;
  RoundedSize(line * 27, line * 4, &m_textW, &m_textH);
  if (g_Gfx != nullptr) g_Gfx->CreateTextPlaneTextures(&m_textTex, &m_shadowTex);
  RoundedSize(line * 27, int64_t{g_FontSize} + 46, &m_plateW, &m_plateH);
  m_plateTex = CreateExactTexture(device, m_plateW, m_plateH);
  m_plateShadowTex = CreateExactTexture(device, m_plateW, m_plateH);
  m_frameVb.made = true;
  UpdateQuad(m_frameQuad);
  Upload(&m_frameVb, m_frameQuad);
  m_textVb.made = true;
  SetTextQuad();
  m_plateVb.made = true;
  SetNamePlateQuad();
  // Comes last because it fills the plate textures made above and may draw the voice button into
  // one of them.
  ClearNamePlate();
}

// The click icon is not moved here; ShowClickFrame works out its place from the origin at each
// draw.
void MsgLayer::SetPosition(int32_t px, int32_t py) {
  x = px;
  y = Clamp32(int64_t{py} + g_WakuBarOffsetY);
  UpdateQuad(m_frameQuad);
  Upload(&m_frameVb, m_frameQuad);
  SetTextQuad();
  SetNamePlateQuad();
}

void MsgLayer::SetTextQuad() {
  RectQuad(m_textQuad, int64_t{x} + m_textOx + g_LetterboxX, int64_t{y} + m_textOy + g_LetterboxY,
           m_textW, m_textH);
  Upload(&m_textVb, m_textQuad);
}

void MsgLayer::SetNamePlateQuad() {
  RectQuad(m_plateQuad, int64_t{x} + m_plateX + g_LetterboxX, int64_t{y} + m_plateY + g_LetterboxY,
           m_plateW, m_plateH);
  Upload(&m_plateVb, m_plateQuad);
}

// Later quads cover earlier ones, so each shadow goes just before its own text and the frame lies
// beneath both.
int MsgLayer::Draw(plat::GpuDevice* device) {
  if (m_shown == 0) return -1;
  DrawBuffer(device, m_frameVb, m_frameTex);
  if (m_plateDrawn != 0) {
    if (g_FontShadow != 0) DrawBuffer(device, m_plateVb, m_plateShadowTex);
    DrawBuffer(device, m_plateVb, m_plateTex);
  }
  if (g_FontShadow != 0) DrawBuffer(device, m_textVb, m_shadowTex);
  DrawBuffer(device, m_textVb, m_textTex);
  return 0;
}

// The button is drawn after the fills, which would erase it. With m_plateDrawn at 0, Draw skips
// the plate, button included, until DrawNamePlate sets the flag again.
void MsgLayer::ClearNamePlate() {
  m_plateDrawn = 0;
  FillTexture(m_plateTex.get(), 0x00FFFFFFu);
  FillTexture(m_plateShadowTex.get(), 0);
  if (MsgVoicePlayable()) DrawVoiceButton();
}

void MsgLayer::DrawVoiceButton() {
  if (g_Gfx == nullptr) return;
  char path[kCgPathSize];
  MakeCgPath(path, sizeof(path), "WAKUB");
  // The cut lands in the engine's shared m_cutBmp, so it must be blitted before another cut
  // replaces it.
  const int masked = g_Gfx->CutImagePart(path, kVoiceButtonX, 0, kVoiceButtonSide, kVoiceButtonSide);
  const DrawRect rect{0, kVoiceButtonPlateY, kVoiceButtonSide, kVoiceButtonSide, 0, 0};
  BlitBmpToTexture(this, g_Gfx->m_cutBmp, sizeof(g_Gfx->m_cutBmp), &rect, 1, masked != 0);
}

void MsgLayer::ClearVoiceButton() {
  FillTextureRect(this, 0, kVoiceButtonPlateY, kVoiceButtonSide, kVoiceButtonSide);
}

void MsgLayer::ClickFramePos(int32_t* px, int32_t* py) const {
  // Half a character cell, taken off both coordinates: font size 24 gives 13, so the icon sits 97
  // right of and 9 below the origin plus the click offset.
  const int64_t h = (int64_t{g_FontSize} + 2) / 2;
  *px = Clamp32(int64_t{x} + g_ClickOffsetX + 110 - h);
  *py = Clamp32(int64_t{y} + g_ClickOffsetY + 22 - h);
}

// An offset or origin of exactly (0, 0) counts as not set. Slots already filled are kept, so a
// repeated call makes just the missing frames.
void MsgLayer::CreateClickAnims() {
  if ((g_ClickOffsetX == 0 && g_ClickOffsetY == 0) || (x == 0 && y == 0) || g_Gfx == nullptr) return;
  for (int i = 0; i < kClickFrames; ++i) {
    if (m_click[i] != nullptr) continue;
    char name[24];
    std::snprintf(name, sizeof(name), "CLICK_%02d", i);
    char path[kCgPathSize];
    MakeCgPath(path, sizeof(path), name);
    g_Gfx->CutImagePart(path, 0, 0, -1, -1);
    int32_t px = 0, py = 0;
    ClickFramePos(&px, &py);
    auto* frame = new OrderedSprite;
    // The array takes ownership only on success; a failed slot stays null and ShowClickFrame
    // passes over it.
    if (frame->CreateNamed(g_Device, name, g_Gfx->m_cutBmp, sizeof(g_Gfx->m_cutBmp), px, py, 0, 0)) {
      m_click[i] = frame;
    } else {
      delete frame;
    }
  }
}

// Stores -1 or -2 in m_clickFrame without drawing; a real index is drawn but not stored, as
// NextClickFrame keeps the count.
void MsgLayer::ShowClickFrame(int32_t i) {
  if (i == -1 || i == -2) {
    m_clickFrame = i;
    return;
  }
  if (i < 0 || i >= kClickFrames || m_click[i] == nullptr) return;
  int32_t px = 0, py = 0;
  ClickFramePos(&px, &py);
  m_click[i]->SetPos(px, py);
  m_click[i]->Draw(g_Device, plat::kGpuWhite);
}

void MsgLayer::NextClickFrame() {
  // 11 wraps to 0 and -1 goes to 0. From -2 the first call reaches -1, which draws nothing, and
  // the next one reaches 0.
  m_clickFrame = m_clickFrame >= kClickFrames - 1 ? 0 : m_clickFrame + 1;
  ShowClickFrame(m_clickFrame);
}

// Nulling each slot lets CreateClickAnims fill it again and makes a second call harmless.
void MsgLayer::DeleteClickAnims() {
  for (OrderedSprite*& frame : m_click) {
    delete frame;
    frame = nullptr;
  }
}

void MsgLayer::ReleaseTextures() {
  // Clearing the flags stops both Upload and DrawBuffer until Create runs again.
  m_frameVb.made = m_textVb.made = m_plateVb.made = false;
  m_textTex.reset();
  m_shadowTex.reset();
  m_plateTex.reset();
  m_plateShadowTex.reset();
  m_frameTex.reset();
}

void MsgLayer::DeleteButtonBar() {
  if (m_bar == nullptr) return;
  WakuBarDelete(m_bar);
  m_bar = nullptr;
}

void MsgLayer::Destroy() {
  ReleaseTextures();
  DeleteButtonBar();
  DeleteClickAnims();
}
