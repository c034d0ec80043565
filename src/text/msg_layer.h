// MsgLayer: the message window as the engine draws it (a member of GfxEngine): the frame picture
// with its mask alpha, the two text textures that mirror the text planes, the speaker's name
// plate with its voice-replay button, the twelve click-wait icon frames and the button bar it
// owns. Its quads are the device's pre-transformed quads; a "vertex buffer" here is the copy of
// a quad the draw uses, made with the layer and dropped with its textures.
//
// Position: the origin (x, y of the head) is the window's top-left before the letterbox offsets;
// the text quad lies at the text offset from it, the name plate at (8, 8).
//
// Window thread only. Every texture and buffer use skips a missing one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/sprite_base.h"
#include "graphics/texture_helpers.h"
#include "platform/gpu.h"

class OrderedSprite;
class WakuBar;

constexpr int kClickFrames = 12;
constexpr int32_t kVoiceButtonX = 648;  // the voice-replay button in "WAKUB"
constexpr int32_t kVoiceButtonSide = 32;
constexpr int32_t kVoiceButtonPlateY = 28;  // its place in the name plate: (0, 28)
constexpr int32_t kPlateFontSize = 20;
constexpr int32_t kPlateFontWeight = 900;
constexpr int32_t kPlateCharStep = 10;  // name-plate pixels per byte of the name

// One quad as the draw takes it; made is false while the layer has none.
struct QuadBuffer {
  bool made = false;
  plat::GpuVertex v[4] = {};
};

class MsgLayer : public SpriteBase {
 public:
  int32_t m_shown = 0;
  int32_t m_plateDrawn = 0;
  int32_t m_textOx = 0, m_textOy = 0;
  int32_t m_textW = 0, m_textH = 0;
  int32_t m_plateX = 8, m_plateY = 8;
  int32_t m_plateW = 0, m_plateH = 0;
  TexturePtr m_textTex, m_shadowTex;            // from text planes A and B
  TexturePtr m_plateTex, m_plateShadowTex;      // the name plate, m_plateW x m_plateH
  WakuBar* m_bar = nullptr;                      // owned
  QuadBuffer m_frameVb, m_textVb, m_plateVb;
  TexturePtr m_frameTex;
  plat::GpuVertex m_frameQuad[4], m_textQuad[4], m_plateQuad[4];
  OrderedSprite* m_click[kClickFrames] = {};     // owned
  int32_t m_clickFrame = -1;                     // -1 (or -2): no icon

  MsgLayer();
  ~MsgLayer();
  MsgLayer(const MsgLayer&) = delete;
  MsgLayer& operator=(const MsgLayer&) = delete;

  // Not shown, quads from the template, sizes 0, the plate at (8, 8), textures released.
  void Reset();
  // Name, origin and text offset, shown, then Create. frame: the frame picture (a colour BMP
  // and its mask BMP) in size bytes.
  void Init(plat::GpuDevice* device, const char* frameName, const uint8_t* frame, size_t size,
            int32_t px, int32_t py, int32_t ox, int32_t oy);
  void Create(plat::GpuDevice* device, const uint8_t* frame, size_t size);
  // The origin (px, py + g_WakuBarOffsetY) and the three quads again.
  void SetPosition(int32_t px, int32_t py);
  void SetTextQuad();
  void SetNamePlateQuad();
  // -1 when not shown; else the frame, the name plate when drawn, the text (shadows first, with
  // FONTSHADOW only), and 0.
  int Draw(plat::GpuDevice* device);

  // The name plate emptied (white at alpha 0, the shadow all 0), then the voice button when the
  // shown message has a playable voice.
  void ClearNamePlate();
  void DrawVoiceButton();
  void ClearVoiceButton();

  // The click-wait frames, made once the click offset and the origin are set.
  void CreateClickAnims();
  // -1 or -2: no icon. 0..11: that frame, when made, placed and drawn.
  void ShowClickFrame(int32_t i);
  void NextClickFrame();
  void DeleteClickAnims();

  void ReleaseTextures();
  void DeleteButtonBar();
  // Textures, the button bar and the click frames.
  void Destroy();

 private:
  void ClickFramePos(int32_t* px, int32_t* py) const;
};

// Whether the shown message has a voice that can be played: archive, clip and group set, the
// group one of the five and not switched off.
bool MsgVoicePlayable();

// Copies rectangles of a 24-bit picture (rows bottom-up, width x 3 bytes apart; its mask BMP
// behind it) into the layer's name-plate texture: with the mask, mask 255 leaves the texel and
// any other value gives alpha 255 - mask; without, alpha 255. Clipped to the picture and the
// texture.
void BlitBmpToTexture(MsgLayer* layer, const uint8_t* image, size_t size, const DrawRect* rects,
                      int count, bool withMask);
// Zeroes a rectangle of the name-plate texture (colour and alpha), clipped.
void FillTextureRect(MsgLayer* layer, int32_t x, int32_t y, int32_t w, int32_t h);
// The frame texture: the colour BMP at the texture-size rounding, alpha 255 - mask (the mask
// read bottom-up, rows width bytes apart), mask 1 (the window body) 255 - g_WindowOpacity. A
// picture without a usable mask is opaque. width, height: the texture's size. False when the
// picture is refused.
bool CreateAlphaTextureFromBmp(plat::GpuDevice* device, const uint8_t* image, size_t size,
                               TexturePtr* texture, int32_t* width, int32_t* height);

// A texture of exactly w x h pixels (both powers of two), all zero; null when refused.
TexturePtr CreateExactTexture(plat::GpuDevice* device, int32_t w, int32_t h);

// Installs the message window's calls into the frame, the wait timer and the scene dimming.
void InstallMsgLayerLinks();
