// GfxEngine: the one graphics object of the game. It owns the device, every picture of the scene,
// the picture packs and the image cache, the decode buffers, the text planes and glyph caches and
// the current text style. Made once at start-up (CreateGfxEngine, then ResetScene) and deleted at
// shutdown; window thread only. No base class, no virtual operations.
//
// The object is large (about 36 MiB of fixed buffers, allocated once with it): it lives on the
// heap, in g_Gfx.
//
// Full screen: the game area is always drawn unscaled into a back buffer of the game size; the
// present fits it into the screen (uniformly scaled when g_StretchDraw, else 1:1 centred) with
// black around it, and the window maps the mouse back through the same transform.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/frame.h"
#include "graphics/gfx_device.h"
#include "graphics/ordered_sprite.h"
#include "graphics/picture_archive.h"
#include "graphics/scene_set.h"
#include "graphics/sprite.h"
#include "graphics/text_style.h"
#include "platform/gpu.h"
#include "platform/message.h"
#include "text/msg_layer.h"

constexpr size_t kImageBufSize = 4194304;  // the cut, work, rule and rule-mask images
constexpr size_t kIconBufSize = 69120;     // 120 x 144 x 4
constexpr size_t kPlaneSize = 380288;      // 792 x 120 x 4 + 128: one DDS text plane
constexpr int kGlyphRaster = 80;           // the 80 x 80 8-bit glyph drawing surface
constexpr int kGlyphCacheKeys = 512;
constexpr size_t kGlyphKeyBytes = 8192;    // 512 keys of 16 bytes
constexpr size_t kGlyphPageSize = 1024;
constexpr size_t kGlyphCacheFileSize = kGlyphKeyBytes + kGlyphCacheKeys * kGlyphPageSize;

// One key of a glyph cache, as stored in "FCASH%02d.FNT" (little-endian): the hits since the entry
// was made, the cell size it was drawn at, the character's byte count (1 or 2) and its bytes (the
// rest zero).
struct GlyphCacheKey {
  int32_t uses;
  uint32_t size;
  uint32_t byteCount;
  uint8_t bytes[4];
};
static_assert(sizeof(GlyphCacheKey) == 16);

// One glyph cache of "FCASH%02d.FNT": 512 keys and 512 pages of 32 x 32 alpha bytes (row 0 the
// top of the cell). bitmaps[i] is the page of keys[i]; sorting moves the pointers, not the pages.
// count is 512 when the file was read whole, else 0; the glyph code fills it as it draws.
struct GlyphCache {
  int32_t count = 0;
  GlyphCacheKey keys[kGlyphCacheKeys] = {};
  std::unique_ptr<uint8_t[]> pages;  // kGlyphCacheKeys x kGlyphPageSize, zeroed
  uint8_t* bitmaps[kGlyphCacheKeys] = {};
};
static_assert(sizeof(GlyphCacheKey) * kGlyphCacheKeys == kGlyphKeyBytes);

// Fills a cache from one "FCASH%02d.FNT" file: count 512 when the file holds at least the whole
// layout (and could be read), else an empty cache (count 0, keys and pages zero).
void ReadGlyphCacheFile(const char* game_path, GlyphCache* cache);

// What the device is made and reset with.
struct PresentParams {
  int32_t width = 0, height = 0;  // the back buffer: the game size
  bool windowed = true;
  int32_t refreshHz = 0;
  plat::GpuPresenter presenter = plat::GpuPresenter::Accelerated;
};

struct TransitionRecord;
struct SceneLayer;

class GfxEngine {
 public:
  // Builds the engine over the main window; ends the program when no device can be made.
  GfxEngine(plat::WindowHandle window, int32_t width, int32_t height);
  ~GfxEngine();
  GfxEngine(const GfxEngine&) = delete;
  GfxEngine& operator=(const GfxEngine&) = delete;

  // Makes the device again (the hardware switch), then ResetDevice(1), which rebuilds whole.
  void RecreateDevice();

  // ---- Reset (device_reset.cpp, device_reset.h) ----
  // Releases the device objects of the engine and of every open screen, resets the device for
  // the window or the full screen and builds everything again; input, the interpreter and the
  // busy byte are held meanwhile. Mode 0 (start-up) resets the device only in full screen; mode 1
  // resets for the current state, and does nothing for a live device whose presentation has not
  // changed (an activation); mode 2 also blanks the window before and after. 0, or -1 when the
  // device refuses: everything then stays released and the interpreter locked out until a later
  // call succeeds.
  int ResetDevice(int mode);
  // The release half alone (the hardware switch, before RecreateDevice): input and the
  // interpreter stay locked out until the reset that follows.
  void ReleaseDeviceObjects();
  // The message window's pictures and button bar made again (a new window opacity).
  void RebuildMessageWindow();
  // ResetDevice(0) and an empty scene: no pictures, no name plate, the window hidden, the
  // background scroll 0. The argument is not used.
  void ResetScene(const char* unused);
  // A black frame in the window (the back buffer cleared and presented); mode is not used.
  void ClearWindow(int mode);

  // ---- Frames ----
  // Starts a scene: 1, or -1 when the device refuses (the frame is then skipped). A nested call
  // inside a running frame returns 1 and does nothing.
  static int BeginFrame();
  // Ends the scene and presents (only the outermost EndFrame).
  void EndFrame();
  void RenderFrame();
  void RenderFrameFocused(Panel* panel, int focus, int highlight);
  // Renders a frame when code is -1; any other code does nothing.
  void Invalidate(int code, int value, const void* rect);
  void DrawSceneLayers();
  // Slots 0..2 of the visible characters of set A (key non-zero) / set B (name non-empty), by key
  // descending (equal keys in slot order); returns the count.
  int ListVisibleCharsA(int32_t list[3]) const;
  int ListVisibleCharsB(int32_t list[3]) const;
  void DrawBackgroundAt(int32_t x, int32_t y);
  // Returns the former active panel, or the restored one (see frame.cpp).
  Panel* SetActivePanel(Panel* panel);
  int IsActivePanel(const Panel* panel) const { return panel == m_activePanel ? 1 : 0; }
  void ClearOverlay();

  // ---- Text style ----
  void SetTextStyle(int32_t fontIndex, int32_t size, int32_t weight, uint32_t colour,
                    uint32_t shadowColour);
  void GetTextStyle(TextRecord* record) const;
  uint32_t GetTextColor() const { return m_textStyle.colour; }

  // ---- Pictures, composition and the work image (picture_archive / composition) ----
  // A texture from an uncompressed DDS image of size bytes; false when refused.
  bool CreateTextureFromImage(const uint8_t* image, size_t size, TexturePtr* texture);
  // The textures of the two planes m_planePtr names.
  bool CreateTextPlaneTextures(TexturePtr* textureA, TexturePtr* textureB);
  // Loads a picture by name into m_workBmp (m_workWords its header words). Returns 0.
  int LoadImageToWork(const char* name);
  void ClearSceneLayers();
  void DimScene(int dim, int unused);
  // Copies the game-sized top-left rectangle of a locked width x height image into the on-screen
  // background's texture.
  void CopyWorkRectToBackground(const plat::GpuLockedRect& locked, int32_t width, int32_t height);

  // ---- Glyphs, text planes and the message window (src/text) ----
  // The planes are the pair m_planePtr names, w x h pixels each (w is the row stride); (x, y) is
  // the cell's top-left pixel in plane A, the shadow cell lies 2 pixels right and down in plane
  // B. texA, texB: the textures the cell is uploaded into (null, or holding none, skips). chars:
  // a double-byte character's two bytes, or a single byte and 0. Every write is clipped to the
  // planes, the textures, the drawing surface and the cache pages.
  void DrawGlyphGray(TexturePtr* texA, TexturePtr* texB, const uint8_t* chars, int32_t x,
                     int32_t y, int32_t w, int32_t h, uint32_t colour, uint32_t shadow);
  void DrawGlyph(TexturePtr* texA, TexturePtr* texB, const uint8_t* chars, int32_t x, int32_t y,
                 int32_t w, int32_t h, uint32_t colour, uint32_t shadow);
  void DrawGlyphGdi(TexturePtr* texA, TexturePtr* texB, const uint8_t* chars, int32_t x,
                    int32_t y, int32_t w, int32_t h, uint32_t colour, uint32_t shadow);
  // Straight into the alpha of two textures of w x h (the name plate); the colours are unused.
  void DrawGlyphGdi2(TexturePtr* texA, TexturePtr* texB, const uint8_t* chars, int32_t x,
                     int32_t y, int32_t w, int32_t h, uint32_t colour, uint32_t shadow);
  void PutCachedGlyph(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h, int32_t x,
                      int32_t y, uint32_t colour, uint32_t shadow, int slot, int index);
  int GlyphCacheFind(int slot, const uint8_t* bytes, int n) const;
  void GlyphCacheAdd(int slot, const uint8_t* bytes, int n);
  void GlyphCacheSort(int slot);
  // The rasterisers read m_glyphBits as the caller left it; page: the cache page that takes the
  // cell too (null: none).
  void RasterGlyph(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h, int32_t x,
                   int32_t y, uint32_t colour, uint32_t shadow, uint8_t* page = nullptr);
  void RasterGlyphHalf(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h, int32_t x,
                       int32_t y, uint32_t colour, uint32_t shadow, uint8_t* page = nullptr);
  void RasterGlyphPlain(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h, int32_t x,
                        int32_t y, uint32_t colour, uint32_t shadow);
  void RasterPlateGlyph(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h, int32_t x,
                        int32_t y, uint32_t colour, uint32_t shadow);
  void RasterPlateGlyphHalf(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h, int32_t x,
                            int32_t y, uint32_t colour, uint32_t shadow);

  void ResetTextPlanes();
  // Points the glyph routines at a pair of planes (a text layer's), resp. back at the engine's.
  void SetTextPlanePointers(uint8_t* a, uint8_t* b);
  void ResetTextPlanePointers();
  // mode -1 renders a frame after the character (unless skipping, inactive or the line flag is
  // 2 or 99); any other mode only draws.
  void DrawMessageChar(int mode, int32_t x, int32_t y, const uint8_t* chars);
  void DrawMessageText(int mode, int32_t x, int32_t y, const char* text);
  void DrawTextLine(int mode, int32_t x, int32_t y, const char* text);
  void UploadTextRect(TexturePtr* texA, TexturePtr* texB, int32_t w, int32_t h);
  void ClearTextPlanes();
  void UploadTextPlanes();
  void RedrawFrame();
  // Draws a line into the planes and uncovers it through the soft edge of "MSGGR".
  void RevealMessageLine(int32_t x, int32_t y, const char* text);

  void OpenMsgLayer(const char* frameName);
  void CloseMsgLayer();
  void DrawNamePlate(const char* name);
  void ClearMessageLayer();
  void OffsetMessageLayer(int32_t dy);
  // The message layer's button bar (src/text/waku_bar_engine.cpp), each doing nothing to a bar
  // that does not exist: made again with the active and previous panel links following it; shown
  // at its place (render: a frame too); slid in or out in n one-pixel steps paced by rendering (the
  // steps whose time has passed dropped, the last always drawn); hovered. Refresh renders a frame.
  void RecreateWakuBar();
  void ShowWakuBar(int render);
  void SlideInWakuBar(int n);
  void SlideOutWakuBar(int n);
  void HoverWakuBar(int32_t x, int32_t y, int32_t z);
  void Refresh();

  // ---- BMP screenshots (bmp_screenshot.cpp) ----
  // The picture name as decoded (its mask BMP after it), or the scene composed from its pictures
  // (ComposeThumbnail) of the background's size, saved as fileName ("BMP\" and a plain leaf).
  // Bytes written, or 0: refused, failed, above the limit, or (scene) without a background.
  uint32_t SaveImageAsBmp(const char* name, const char* fileName, uint64_t limit);
  uint32_t SaveSceneAsBmp(uint64_t limit, const char* fileName);

  // ---- Cutting (image_cut.cpp) ----
  // Cuts w x h (-1: the sheet's width or height) at (x, y) of the picture into m_cutBmp; 1 when
  // its mask was cut too.
  int CutImagePart(const char* name, int32_t x, int32_t y, int32_t w, int32_t h);
  // A further cut of the picture the last CutImagePart loaded, without loading it again, when
  // name is that picture's and it loaded (else CutImagePart). Only for a caller that knows the
  // work image has not been used since (the buttons of one control table).
  int CutImagePartAgain(const char* name, int32_t x, int32_t y, int32_t w, int32_t h);
  // The whole picture as CutImagePart(name, 0, 0, -1, -1) would cut it, with the same effects,
  // but left where it was decoded instead of copied: *size receives its bytes in m_workBmp (0
  // when that cut would be refused); 1 when its mask goes with it.
  int LoadWholeSheet(const char* name, size_t* size);
  // The same, loading the picture only when its name differs from g_LastImageName; the cut's
  // last 4 rows are the sheet's bottom 4 rows (the end caps of the stretchable pieces).
  int CutImagePartCached(const char* name, int32_t x, int32_t y, int32_t w, int32_t h);
  // Loads the picture into the work image and copies w x h from (srcX, srcY) to (dstX, dstY) of
  // the screen layer (with its mask as alpha when masked).
  void BlitImagePartToScreen(const char* name, int32_t dstX, int32_t dstY, int32_t w, int32_t h,
                             int32_t srcX, int32_t srcY, bool masked);

  // ---- Thumbnails (thumbnail.cpp) ----
  // The scene composed into g_ThumbBmp, shrunk into the 120 x 144 block of m_iconBuf: the scene at
  // 120 x 90 above a 72 x 54 copy at the lower left, black elsewhere, every alpha 255, rows
  // bottom-up. size receives the block's size.
  uint8_t* MakeThumbnail(uint32_t* size);
  // A 120 x 144 cut of a picture at (x, y) into m_iconBuf, alpha 255.
  uint8_t* MakeIcon(uint32_t* size, const char* name, int32_t x, int32_t y);
  uint8_t* GetIconBuffer() { return m_iconBuf; }

  // ---- Scene pictures (scene_pictures.cpp, scene_from_record.cpp) ----
  // The background named by a picture path. Time 0: built on screen, the shown characters
  // cleared, a frame rendered. Other times: built into the next set (m_sceneB), whose characters
  // are cleared; a transition shows it. The same name with the same filter loads nothing again.
  // Returns the transition's result or 0.
  int SetBackground(const char* name, const TransitionRecord& record);
  // The centre character (slot 1 of the set): time 0 on screen, the other two slots cleared and
  // a frame rendered; above 0 into the next set and crossfaded; below 0 only prepared. Returns 0.
  int SetCentreCharacter(const char* name, const TransitionRecord& record);
  // The background (only when it differs from the one on screen, no filter), then the centre
  // character, both by the record's time. Returns 0.
  int SetBackgroundAndCharacter(const char* bg, const char* character,
                                const TransitionRecord& record);
  // "BLACK" at once, always loaded again (the gallery).
  int SetBackgroundBlack();
  int SetBackgroundWhite(const TransitionRecord& record);
  // Prepares the background (and the character when one is named) as the next set, then waits
  // as long as a transition of the record's time (TransitionWait); returns the wait's result.
  int SetSceneAndWait(int waitMode, const char* bg, const char* character,
                      TransitionRecord& record);
  // With a character: SetBackgroundAndCharacter. Without: the background prepared, then a
  // crossfade of the record's time and kind. Returns 0.
  int SetSceneCrossfade(const char* bg, const char* character, const TransitionRecord& record);
  // The scene from the four scene records (slots 1-3, background). t and p 0: built on screen at
  // once, a character that changes slot keeping its picture; else built as the next set and
  // crossfaded in p (p 0: the sets swapped at once). q is not used. Returns 0.
  int SetSceneFromRecord(SceneLayer* records, int32_t t, int32_t p, int32_t q);
  // The crossfade to a scene prepared before.
  int Crossfade(TransitionRecord& record);
  // Loads the rule picture into the rule buffer and prepares the background (and character) as
  // the next set; extra is not used. Returns 0.
  int SetSceneWithRule(const char* bg, const char* character, const char* rule,
                       const TransitionRecord& record, int32_t extra);
  // Writes the leaf of each on-screen character picture ("NULL" for an empty slot) as the name
  // of its scene record.
  void RecordSceneCharacters();
  // Loads a picture of a scene layer into the work image and applies its colour tone: the effect
  // table's entry for the picture and channel, else the layer's own tone; the tone applied is
  // recorded in the layer ("NULL" for none).
  void LoadLayerImage(const char* name, SceneLayer& layer, int channel);

  // ---- Transitions (transitions.cpp, rule_wipe.cpp, change_pictures.cpp) ----
  // The record's time is scaled in place where a transition runs; results are 1 when input
  // ended the effect early.
  int CrossfadeScene(TransitionRecord& record);
  int CrossfadeEx(int unusedA, int unusedB, TransitionRecord& record);
  int ChangeScene(TransitionRecord& record);
  void CrossfadeBackground(const char* name, int32_t time);
  void ReapplyEffects(int crossfade);
  int TransitionWipe(const char* bg, const char* rule, TransitionRecord& record, int32_t width,
                     uint8_t steps);
  int TransitionWait(int direction, TransitionRecord& record);
  // The change pictures of a crossfade: a current character replaced by another picture of the
  // same character at the same place keeps the pixels both show opaque underneath.
  void ChangeTextures();
  // ---- Shakes, slides, moves (shakes_slides.cpp, character_moves.cpp) ----
  int ShakeScreen(const TransitionRecord& record);
  int ShakeCharacters(const TransitionRecord& record);
  // Slides the full-screen or band picture name in (m_overlay); the slide state (5, finish 6)
  // is the caller's.
  int SlideInImage(int direction, const char* name, const TransitionRecord& record);
  int SlideInBand(int direction, const char* name);
  int SlideInBandAt(int direction, int32_t y, int32_t h, const char* name);
  void ScrollBackground(int32_t time);
  void MoveCharacters(const char* name0, const char* name1, const char* name2,
                      const TransitionRecord& record);
  void ArrangeCharacters();
  int ChangeCharacters(const char* name0, const char* name1, const char* name2,
                       const TransitionRecord& record);
  int RemoveCharacters(const char* name0, const char* name1, const char* name2,
                       const TransitionRecord& record);
  // Moves the characters in the scene aside for new ones (names: three or null, codes their
  // positions); true when input ended that move early.
  bool MakeRoomForCharacters(const char* const names[3], const int32_t codes[3],
                             const TransitionRecord& record);
  // The first on-screen slot showing the picture name, or -1.
  int FindCharacter(const char* name) const;
  // On-screen slots in order of x (among those holding a picture); keys 1, 2, 3 by rank.
  void SortCharacters();
  // ---- Image filters and the picture animation (image_filters.cpp, picture_animation.cpp) ----
  // Blurs the background layer's filter rectangle of the work image.
  void ApplyImageFilter();
  void PlayIafAnimation(const char* name, int32_t frames, int32_t interval, int waitKind);
  // ---- The staff roll (src/text/staff_roll.cpp) ----
  // Scrolls lineCount lines up one pixel per msPerPixel ms over fading pictures (picture k: the
  // loose record picNames[k] from second picStart[k] to picEnd[k]), plays the voice cues of the
  // timeline and the music bgmNo with bgmLoops; returns when the text has gone, at a click or
  // when the window's activation changes.
  void PlayStaffRoll(const char* const* lines, int32_t lineCount, int32_t msPerPixel,
                     const char* const* picNames, int32_t picCount, const uint32_t* picStart,
                     const uint32_t* picEnd, int32_t cueCount, const uint32_t* cueTime,
                     const uint32_t* cueArchive, const uint32_t* cueOffset, int32_t fadeStepMs,
                     int32_t bgmNo, int32_t bgmLoops);

  // What the steps of an effect draw after their pictures (effect_frames.cpp): the message layer
  // and the bars. Transitions draw them while the scene is unchanged (the button bar only with
  // WAKUBTNLOCK), shakes likewise with the bar whenever it is the active panel, slides always.
  enum class Tail { kTransition, kShake, kSlide };
  void DrawEffectTail(Tail tail);
  // The pending name plate and the message layer, while no battle selection is open.
  void DrawMessageLayer();

  // ---- Members ----
  uint32_t m_workWords[4] = {};
  int32_t m_bgFilter = 0;
  uint8_t m_cutBmp[kImageBufSize];
  MsgLayer m_msgLayer;              // the message window (src/text)
  Panel* m_modalPanel = nullptr;
  plat::WindowHandle m_window = 0;
  PresentParams m_present;
  std::unique_ptr<plat::GpuDevice> m_device;  // g_Device points here
  // The game-sized X8R8G8B8 surface, zero after each reset. Nothing is allocated until something
  // asks for it (ScreenSurface); a reset only marks it to be cleared.
  std::unique_ptr<uint32_t[]> m_screenSurface;
  bool m_screenSurfaceStale = false;
  uint32_t* ScreenSurface();
  uint8_t m_glyphBits[kGlyphRaster * kGlyphRaster] = {};  // the glyph drawing surface
  plat::GpuRect m_glyphRect{0, 0, kGlyphRaster, kGlyphRaster};
  Sprite m_bg[2];
  OrderedSprite m_chars[6];
  OrderedSprite m_change[3];
  Panel* m_activePanel = nullptr;
  Panel* m_prevPanel = nullptr;
  Sprite m_overlay;
  Sprite m_borderStrip;
  Sprite m_borderFrame;
  SceneSet m_sceneA;
  SceneSet m_sceneB;
  // The packs, the composition table, the image cache and the packed-data buffer.
  PicturePacks m_packs;
  int32_t m_width = 0, m_height = 0;
  uint8_t m_workBmp[kImageBufSize];
  uint8_t m_iconBuf[kIconBufSize];
  uint8_t* m_planePtr[2] = {nullptr, nullptr};
  uint8_t m_planeA[kPlaneSize];
  uint8_t m_planeB[kPlaneSize];
  GlyphCache m_glyphCaches[2];
  TextStyle m_textStyle;
  uint8_t m_ruleBmp[kImageBufSize];
  uint8_t m_ruleMask[kImageBufSize];
  // The colour tone applied to the picture in the work image ("NULL" for none), and the tone of
  // each character picture object (m_chars), which RecordSceneCharacters writes into the records.
  char m_workTone[36] = "NULL";
  char m_charTone[6][36] = {};

  // Frames presented, counting a full-screen frame twice (the flip pair of a full-screen
  // present); the device itself presents each frame once.
  uint64_t m_logicalPresents = 0;

  // What the last reset presented with, for the activation that changes nothing.
  struct Presentation {
    bool windowed = true;
    int32_t outW = 0, outH = 0, stretch = 0, keepAspect = 0;
    bool operator==(const Presentation&) const = default;
  };
  Presentation m_presentation;
  bool m_presented = false;
  // Released and not yet rebuilt (a refused reset, or ReleaseDeviceObjects): the next reset
  // rebuilds whole; the input lock as it was before.
  bool m_released = false;
  uint8_t m_inputBlockedBefore = 0;
  uint8_t m_resetBarWas = 0;  // 1: the active panel was the button bar; 2: the previous one
  TexturePtr m_keptPlate[2];  // the name plate's textures while the window is made again

 private:
  Presentation WantedPresentation() const;
  void ReleaseObjects(bool withBattle);
  void RemakeMessageLayer();
  void RemakeButtonBar(bool recreate);
  void LoadGlyphCaches();
  bool IsFullScreenPanel() const;
  // One frame; focused: the focused render (the given panel gets focus and highlight).
  void DrawFrame(Panel* given, int focus, int highlight, bool focused);
};

extern GfxEngine* g_Gfx;

// Start-up and shutdown: the engine on the main window with the game size (g_ScreenWidth x
// g_ScreenHeight), then its first reset. False when it exists already.
bool CreateGfxEngine();
void DestroyGfxEngine();

// The same steps under the names the start-up sequence calls (gfx_engine_startup.cpp).
bool GfxExists();
bool GfxCreate(int width, int height);  // the engine only; GfxResetScene follows
void GfxResetScene(const char* base_path);
bool GfxResetDevice(int mode);
// The message window's pictures and button bar made again (settings: a new window opacity).
void RebuildMessageWindow();
void GfxRenderFrame();
void GfxSetActivePanelNone();             // SetActivePanel(NULL)
void GfxClearOverlay();
void GfxDelete();                         // DestroyGfxEngine
