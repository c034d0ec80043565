// The software graphics device: CPU textures, sprite and quad draws blended into a persistent
// back buffer of the game size, Present, read-back, a lost-device hook and frame capture.
//
// Pixels everywhere are A8R8G8B8: 4 bytes per pixel in memory order B, G, R, A (on this
// little-endian target a pixel read as uint32_t is 0xAARRGGBB, the same as SDL's ARGB8888).
//
// Arithmetic, defined once (Modulate8 / Blend8 below, used by every draw):
//   modulation  out = (t * m + 127) / 255           per channel, texel t, colour m
//   blending    out = (s * a + d * (255 - a) + 127) / 255   per colour channel, a = source alpha
// Blending is source-alpha / inverse-source-alpha, always on.
//
// The back buffer has no alpha of its own: its alpha byte is 255 at every pixel, always (Clear
// and every draw write 255 there), so read-back and captured frames are opaque.
// It is made opaque black and is never cleared except by Clear.
//
// Sampling is point sampling at pixel centres: pixel (px, py) belongs to a destination rectangle
// [x0, x1) x [y0, y1) when its centre (px + 0.5, py + 0.5) lies inside, and takes the texel
// under the centre mapped back into the source. Integer positions at scale 1 copy texels 1:1; a
// scaled draw takes the nearest texel (no filtering).
//
// Window thread only. No draw allocates memory. The transitions' large draws over a picture under
// the whole buffer are shared, in bands of rows, with the band pool's worker threads
// (gpu_bands.h): the same pixels.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

enum class GpuStatus {
  Ok = 0,
  Lost,         // the device is lost: draws, Clear, BeginScene and Present fail until Reset
  InvalidCall,  // bad arguments or wrong state (nothing was done)
  OutOfMemory,  // a texture or back buffer could not be allocated
};

// Half-open rectangle [left, right) x [top, bottom).
struct GpuRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const GpuRect&) const = default;
};

// A pre-transformed vertex (28 bytes): screen position, depth (ignored), reciprocal w (ignored),
// diffuse colour ARGB, texture coordinates (0..1 across the whole texture).
struct GpuVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(GpuVertex) == 28);

inline constexpr uint32_t kGpuWhite = 0xFFFFFFFFu;
inline constexpr int kGpuMinTextureSide = 8;
inline constexpr int kGpuMaxTextureSide = 4096;

// t * m / 255 rounded as defined above.
constexpr uint8_t Modulate8(uint32_t t, uint32_t m) { return static_cast<uint8_t>((t * m + 127) / 255); }
// s over d with alpha a, as defined above.
constexpr uint8_t Blend8(uint32_t s, uint32_t d, uint32_t a) {
  return static_cast<uint8_t>((s * a + d * (255 - a) + 127) / 255);
}

// Texture side for an image side: the first of 8, 16, ..., 4096 strictly greater than side
// (256 -> 512, 255 -> 256, 4 -> 8, 0 -> 8). 0 when none fits (side >= 4096) or side < 0.
int GpuTextureSide(int image_side);
// Both sides; false (and 0, 0) when either side is refused.
bool GpuTextureSize(int image_width, int image_height, int* tex_width, int* tex_height);

struct GpuLockedRect {
  uint8_t* bits = nullptr;  // first byte of the locked rectangle's top-left pixel
  int pitch = 0;            // bytes from one row to the next
};

// A CPU image of power-of-two sides. Contents persist across every lock; a fresh texture is all
// zero (transparent black), so the part outside the image is never visible.
//
// The zeros are written only when something reads the texture or locks beyond what was written:
// a picture that fills its image area through LockImage leaves the rest to be cleared at the first
// such access, and the draws never read it.
//
// Each Unlock classifies the rows it covered, for the draws (GpuRowSpan).
//
// A row's texels outside [lo, hi) are fully transparent and are never read by a draw at scale 1;
// inside, [olo, ohi) is its longest fully opaque run (copied, not blended); the rest is blended.
struct GpuRowSpan {
  uint16_t lo = 0, hi = 0;    // lo == hi: the whole row is transparent
  uint16_t olo = 0, ohi = 0;  // olo == ohi: no opaque texel
  bool operator==(const GpuRowSpan&) const = default;
};
// The span of a row of width texels from two bitmaps of it (bit x % 64 of word x / 64): clear
// marks the transparent texels, opaque the opaque ones. Bits at width and beyond are ignored.
GpuRowSpan GpuSpanOfRow(const uint64_t* clear, const uint64_t* opaque, int width);

class GpuTexture {
 public:
  GpuTexture(const GpuTexture&) = delete;
  GpuTexture& operator=(const GpuTexture&) = delete;
  ~GpuTexture();

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return width_ * 4; }

  // Locks the whole texture (rect nullptr) or a rectangle inside it; one lock at a time.
  // InvalidCall when already locked or when the rectangle is empty or not inside the texture.
  GpuStatus Lock(const GpuRect* rect, GpuLockedRect* out);
  // Locks the whole texture for a caller that writes every texel of the top-left image_width x
  // image_height before Unlock. Everything else keeps its contents (zero in a fresh texture).
  // InvalidCall as Lock, or for a size outside the texture.
  GpuStatus LockImage(int image_width, int image_height, GpuLockedRect* out);
  GpuStatus Unlock();
  // Unlock after LockImage, with the classification of the image's rows from the caller that
  // wrote them (rows[y] for row y of the image, from what it wrote), so nothing is read back.
  // Where the lock had to keep earlier contents beside the image, the rows are read as Unlock
  // does. A wrong span draws wrong pixels: only for writers that derive it from their texels.
  GpuStatus UnlockImage(const GpuRowSpan* rows);
  // Copies the texels of rect from src (rows src_pitch bytes apart, the rectangle's top-left
  // first) as Lock(rect), row copies and Unlock would, each row classified as it is copied.
  // InvalidCall as Lock, or for a null src.
  GpuStatus WriteRect(const GpuRect& rect, const uint8_t* src, size_t src_pitch);
  bool IsLocked() const { return locked_; }
  const GpuRowSpan& RowSpan(int y) const { return spans_[y]; }

  // Direct read access to the pixels (rows Pitch() bytes apart, top row first).
  const uint8_t* Bits() const { return reinterpret_cast<const uint8_t*>(Pixels()); }
  const uint32_t* Pixels() const {
    ClearUnwritten();
    return pixels_.get();
  }

 private:
  friend class GpuDevice;
  GpuTexture(int width, int height, std::unique_ptr<uint32_t[]> pixels);
  // Writes the zeros of the part nothing has written yet.
  void ClearUnwritten() const;
  // Classifies the rows of a lock (see above) after texels inside it were written, reading only
  // written texels, and only the locked ones of a row that was transparent outside them.
  void ClassifyRows(const GpuRect& lock);
  // WriteRect's row y: [left, right) copied from src and the row classified on the way, 64
  // texels at a time; false (nothing done) where the wide kernels are off or the row must be read
  // beyond what is written.
  bool CopyAndClassifyRow(int y, int left, int right, const uint8_t* src);

  int width_;
  int height_;
  std::unique_ptr<uint32_t[]> pixels_;
  bool locked_ = false;
  GpuRect lock_;                        // the rectangle of the open lock
  bool image_lock_ = false;             // the open lock is LockImage's, over unwritten memory
  std::unique_ptr<GpuRowSpan[]> spans_;  // one per row
  uint64_t generation_;                 // unique to these contents (new at creation and unlock)
  // While set, only the top-left written_w_ x written_h_ holds written texels; the rest of the
  // memory is unset and reads as zero.
  mutable bool unwritten_ = true;
  int written_w_ = 0;
  int written_h_ = 0;
};

struct GpuCaps {
  bool dynamic_textures = true;  // the presenter can stream a rewritten frame into the window
  int max_texture_side = kGpuMaxTextureSide;
};

// How Present fits the game-size back buffer into the window's drawable area.
enum class GpuFit {
  Native,     // 1:1, centred (the window and a full screen drawn unscaled with black borders)
  Stretch,    // scaled to fill the whole area (width and height scaled independently)
  Letterbox,  // scaled uniformly as large as fits, centred, black bars on two sides
};

// Where the back buffer lands in the window: window = game * scale + offset.
struct GpuPresentTransform {
  float scale_x = 1, scale_y = 1;
  int offset_x = 0, offset_y = 0;
  int width = 0, height = 0;  // the destination rectangle's size in window pixels
};
// The transform for a game of gw x gh shown in an area of aw x ah with the given fit
// (destination sizes and offsets rounded to whole pixels; a degenerate area gives scale 1).
// The sdl presenter hands the result to the window (SetPresentTransform, window.h), which maps
// mouse positions back to game coordinates through it.
GpuPresentTransform GpuComputePresentTransform(int gw, int gh, int aw, int ah, GpuFit fit);

// How frames reach the window (all show the same pixels): SDL's GPU renderer, SDL's software
// renderer, or the reference presenter, a plain copy into the window's surface that needs
// nothing but the window (sdl/gpu_present.h).
enum class GpuPresenter { Accelerated, Software, Reference };

// The check before a device is made: whether presenting can use a GPU that is not a software
// rasteriser. True without a window.
bool GpuAcceleratorAvailable();
// What a device with this presenter can do (made ready for the window on the way).
GpuCaps GpuPresenterCaps(GpuPresenter presenter);

class GpuDevice {
 public:
  // Makes a device with a back buffer of width x height, opaque black, presenting as asked. Null
  // with status InvalidCall for a non-positive size, OutOfMemory when the buffer cannot be had,
  // or Lost when the presenter cannot be made for the window (or while the creation-failure
  // hook GpuFailNextDeviceCreations is armed).
  static std::unique_ptr<GpuDevice> Create(int width, int height, GpuPresenter presenter,
                                           GpuStatus* status = nullptr);
  ~GpuDevice();
  GpuDevice(const GpuDevice&) = delete;
  GpuDevice& operator=(const GpuDevice&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  GpuPresenter Presenter() const { return presenter_; }
  GpuCaps Caps() const { return GpuPresenterCaps(presenter_); }

  // A texture for an image of image_width x image_height: each side by GpuTextureSide, all
  // zero. Null (InvalidCall) when a side is refused, (OutOfMemory) when it cannot be allocated.
  // Textures do not depend on the device: they survive loss and Reset.
  std::unique_ptr<GpuTexture> CreateTexture(int image_width, int image_height,
                                            GpuStatus* status = nullptr);

  // Scene brackets. BeginScene: Lost when lost, InvalidCall inside a scene. EndScene:
  // InvalidCall outside a scene. Draws are accepted inside and outside a scene.
  GpuStatus BeginScene();
  GpuStatus EndScene();
  bool InScene() const { return in_scene_; }

  // Fills the back buffer (rect nullptr) or the part of rect inside it with colour (alpha
  // ignored: the back buffer stays opaque). No blending.
  GpuStatus Clear(uint32_t argb, const GpuRect* rect = nullptr);

  // Draws the texture's src rectangle (nullptr: the whole texture) with its top-left at (x, y),
  // scale_x / scale_y times its size, each texel modulated by colour and blended. The scale
  // does not move the position (a caller whose transform scales positions passes x * sx).
  // A src rectangle not inside the texture, a locked texture or a negative scale: InvalidCall.
  // A zero scale or colour 0 draws nothing.
  GpuStatus DrawSprite(const GpuTexture& tex, const GpuRect* src, float x, float y,
                       uint32_t colour = kGpuWhite, float scale_x = 1.0f, float scale_y = 1.0f);

  // Draws as DrawSprite at scale 1, each texel (c, r) of src taking the alpha
  // alpha[mask[(r - src.top) * mask_pitch + (c - src.left)]] in place of its own: a picture shown
  // through a plane of bytes, one per texel of src, with no texel rewritten. The table is copied;
  // the mask is read when the draw is carried out, as late as the end of the scene, and must not
  // change before. The device cannot tell whether it changed: the draw never counts as the same
  // as one before (SetSceneReuse). InvalidCall as DrawSprite, or for a null mask or table or a
  // pitch below the width of src.
  GpuStatus DrawSpriteMasked(const GpuTexture& tex, const GpuRect* src, float x, float y, uint32_t colour,
                             const uint8_t* mask, size_t mask_pitch, const uint8_t alpha[256]);

  // Draws a quad of four vertices in strip order (triangles 0-1-2 and 2-1-3), textured by tex
  // (nullptr: the diffuse colour alone) modulated by the diffuse colour of vertex 0, blended.
  // A quad whose corners form an axis-aligned rectangle is drawn exactly as a rectangle; any
  // other shape is rasterised as its two triangles with affine texture coordinates.
  GpuStatus DrawQuad(const GpuTexture* tex, const GpuVertex vertices[4]);

  // Shows the back buffer: in a window attached through GpuAttachWindow (sdl/gpu_present.h),
  // fitted as SetFit says; with no window the frame is captured (below). Lost when lost,
  // InvalidCall inside a scene. Every successful Present counts.
  GpuStatus Present();
  uint64_t PresentCount() const { return present_count_; }
  void SetFit(GpuFit fit) { fit_ = fit; }
  GpuFit Fit() const { return fit_; }

  // Read-back: the back buffer's rows, top first (pitch Width() * 4). Whoever holds the pointer
  // may also write through it, so the next scene is drawn in full (see SetSceneReuse).
  const uint8_t* BackBufferBits() const;
  int BackBufferPitch() const { return width_ * 4; }
  // Copies rect (nullptr: all) of the back buffer into dst (rows dst_pitch bytes apart).
  // InvalidCall when the rectangle is empty or not inside the back buffer.
  GpuStatus ReadBack(const GpuRect* rect, uint8_t* dst, int dst_pitch) const;

  // Loss. Ok, or Lost while the device is lost.
  GpuStatus CheckDevice() const { return lost_ ? GpuStatus::Lost : GpuStatus::Ok; }
  // Test hook: the device is lost from now on, until a successful Reset.
  void SimulateLoss() {
    FlushHeldDraws();
    ForgetLastScene();
    lost_ = true;
  }
  // Test hook: the next n Reset calls are refused with Lost (the device stays as it is).
  void RefuseNextResets(int n) { refused_resets_ = n; }
  // Makes the device usable again with a back buffer of width x height (the old contents stay
  // when the size is unchanged, else opaque black), the presenter as given, and no open scene.
  GpuStatus Reset(int width, int height, GpuPresenter presenter);

  // Scenes drawn again unchanged (gpu_reuse.cpp): a scene whose draws equal the last scene's, in
  // order, with every texture's contents unchanged, and whose first draw covers the whole back
  // buffer with opaque pixels, leaves the back buffer as it is: it holds that result already.
  // The draws of a scene are held back while they match the last one's, and carried out as soon
  // as one differs, a texture they use is locked or goes, or anything reads the pixels. On from
  // creation; ScenesReused counts the scenes that needed no drawing.
  void SetSceneReuse(bool on);
  uint64_t ScenesReused() const { return scenes_reused_; }
  // Carries out the draws held back (texture locks and destruction call it).
  void FlushHeldDraws() const;

  // Capture of presented frames (made when no window is attached): a 64-bit hash of each
  // presented frame's pixels, of the latest kCapturedHashesKept frames (oldest first), and a copy
  // of the last one. CaptureCount counts every captured frame.
  // Capture is on from creation; off, a present without a window shows and keeps nothing (for
  // benchmarks of the frame itself).
  static constexpr size_t kCapturedHashesKept = 4096;
  void SetFrameCapture(bool on) { capture_on_ = on; }
  uint64_t CaptureCount() const { return capture_count_; }
  const std::vector<uint64_t>& CapturedHashes() const { return captures_; }
  uint64_t LastCapturedHash() const { return captures_.empty() ? 0 : captures_.back(); }
  // The last captured frame (rows LastCapturedWidth() * 4 bytes apart); empty before one.
  const std::vector<uint8_t>& LastCapturedFrame() const { return last_frame_; }
  int LastCapturedWidth() const { return last_frame_width_; }
  int LastCapturedHeight() const { return last_frame_height_; }
  // Writes the last captured frame as a PNG file; false when there is none or writing fails.
  bool WriteLastCapturedPng(const std::string& path) const;

 private:
  struct RectDraw;  // an axis-aligned textured rectangle (gpu_draw.cpp)
  // The rectangle of a sprite draw (src s of tex at x, y, scaled).
  static RectDraw SpriteRect(const GpuTexture& tex, const GpuRect& s, float x, float y, uint32_t colour,
                             float scale_x, float scale_y);
  explicit GpuDevice(GpuPresenter presenter) : presenter_(presenter) {}
  bool AllocateBuffers(int width, int height);
  // DrawRect finds where and how a draw lands (RectPlan) and draws its rows with DrawRows, the
  // transitions' large draws in bands of rows shared with a worker thread (gpu_bands.h).
  void DrawRect(const RectDraw& d);
  struct RectPlan;
  // The back buffer's rows [y0, y1) of the draw: no member is written but those rows.
  void DrawRows(const RectDraw& d, const RectPlan& p, int y0, int y1) const;
  static int TexelRow(const RectDraw& d, const RectPlan& p, int py);
  bool InBands(const RectDraw& d, const RectPlan& p) const;
  void DrawTriangle(const uint32_t* tex, int tw, int th, const GpuVertex& a, const GpuVertex& b,
                    const GpuVertex& c, uint32_t colour);
  void CaptureFrame();

  // One draw of a scene, as asked (gpu_reuse.cpp).
  struct DrawOp {
    enum Kind : uint32_t { kClear, kSprite, kQuad } kind;
    const GpuTexture* tex;
    uint64_t generation;
    GpuRect rect;  // Clear: the rectangle (whole: has_rect 0); sprite: the source rectangle
    uint32_t has_rect;
    uint32_t colour;
    float x, y, scale_x, scale_y;
    GpuVertex vertices[4];
    const uint8_t* mask;  // DrawSpriteMasked: the bytes and the table of their alpha
    size_t mask_pitch;
    uint8_t alpha[256];
  };
  // Records a draw of the current scene; true when it is held back (nothing to do now).
  bool HoldDraw(const DrawOp& op);
  void Execute(const DrawOp& op);
  void ExecuteClear(uint32_t argb, const GpuRect* rect);
  void ExecuteSprite(const GpuTexture& tex, const GpuRect& s, float x, float y, uint32_t colour,
                     float scale_x, float scale_y);
  void ExecuteMaskedSprite(const DrawOp& op, const DrawOp* base);
  void ExecuteQuad(const GpuTexture* tex, const GpuVertex vertices[4]);
  bool CoversWholeBuffer(const DrawOp& op, int* c0, int* r0) const;
  // Carries out ops[0, n); a first draw that covers the buffer goes with the second in one pass.
  void ExecuteOps(const DrawOp* ops, size_t n);
  // base (an opaque white sprite over the whole buffer) and then op in one pass, when op is a
  // sprite at scale 1; false (nothing done) otherwise.
  bool ExecuteOverBase(const DrawOp& base, const DrawOp& op);
  void SetBase(RectDraw* d, const DrawOp& base, int c0, int r0);
  // The pixels a draw can change (with a pixel of margin), clipped to the back buffer.
  GpuRect Reach(const DrawOp& op) const;
  // Limits [x0, x1) x [y0, y1) to the rectangle being redrawn (the whole buffer but while a scene
  // redraws only what changed).
  void ClipToDamage(int* x0, int* x1, int* y0, int* y1) const {
    *x0 = std::max(*x0, damage_.left);
    *x1 = std::min(*x1, damage_.right);
    *y0 = std::max(*y0, damage_.top);
    *y1 = std::min(*y1, damage_.bottom);
  }
  void ForgetLastScene() const;
  // Whether the texels of r are all one translucent texel, then in *texel (gpu_veil.h); kept for
  // the last few contents and rectangles.
  bool VeilOf(const GpuTexture& tex, const GpuRect& r, uint32_t* texel);
  struct FlatLookEntry {
    uint64_t generation = 0;  // no texture's (generations start at 1)
    GpuRect rect;
    uint32_t texel = 0;
    bool veil = false;
  };
  std::array<FlatLookEntry, 16> flat_looks_{};
  size_t flat_next_ = 0;
  // The last sprite CoversWholeBuffer looked through the rows of, by its texels' contents and
  // where it lands: the step frames of a transition ask of the same background several times a
  // frame, frame after frame.
  struct CoverLook {
    uint64_t generation = 0;  // no texture's
    GpuRect rect;
    float x = 0, y = 0;
    int width = 0, height = 0;
    bool covers = false;
  };
  mutable CoverLook cover_look_;

  GpuRect damage_{0, 0, 1 << 30, 1 << 30};  // where draws land (see ClipToDamage)
  mutable std::vector<size_t> differing_;    // draws of this scene that differ from the last's
  mutable GpuRect changed_{};                // what changed since the last Present (empty: none)
  void NoteChanged(const GpuRect& r) const;
  bool reuse_on_ = true;
  mutable bool last_valid_ = false;  // last_ops_ are the draws that made the back buffer
  bool last_covers_ = false;         // and the first of them covers it whole
  mutable bool holding_ = false;     // this scene still matches and holds its draws back
  mutable size_t held_ = 0;          // how many of scene_ops_ are held back
  std::vector<DrawOp> scene_ops_;
  std::vector<DrawOp> last_ops_;
  uint64_t scenes_reused_ = 0;

  int width_ = 0;
  int height_ = 0;
  GpuPresenter presenter_;
  std::unique_ptr<uint32_t[]> back_;
  std::unique_ptr<int32_t[]> column_map_;  // per-draw texel columns, Width() entries
  std::unique_ptr<uint32_t[]> row_texels_;  // per-row gathered texels, Width() entries
  GpuFit fit_ = GpuFit::Native;
  bool in_scene_ = false;
  bool lost_ = false;
  int refused_resets_ = 0;
  uint64_t present_count_ = 0;
  std::vector<uint64_t> captures_;
  uint64_t capture_count_ = 0;
  bool capture_on_ = true;
  std::vector<uint8_t> last_frame_;
  int last_frame_width_ = 0;
  int last_frame_height_ = 0;
};

// Test hook: the blend rows use 8-pixel AVX2 kernels where the processor has them, else 4-pixel
// SSE2 ones, and so does the classification of texture rows; false forces the narrow ones (both
// give the same pixels and rows). Returns whether the wide kernels are now in use.
bool GpuSetWideBlendKernels(bool enabled);
bool GpuWideKernelsOn();

// Texture contents numbers and the held draws (gpu_reuse.cpp), for the textures.
uint64_t GpuNextTextureGeneration();
void GpuFlushAnyHeldDraws();
void GpuForgetWindowDevice(const GpuDevice* device);  // a device going (gpu_device.cpp)

// Test hook: the next n GpuDevice::Create calls fail with Lost (a device that cannot be made).
void GpuFailNextDeviceCreations(int n);

// Where a lost device comes from here: the window's renderer or its render targets were reset,
// or a display changed (added, removed, its mode changed, the window moved to another). The
// device made last (the one presenting to the window) is lost until its Reset, the presenter
// makes its textures again, and the window procedure is told: an activation while the window
// is active (its retry resets the device), else a paint (the next activation resets it).
// Window thread only.
void GpuWindowDeviceLost();
// Test hooks: the machine has no GPU to present with (GpuAcceleratorAvailable false), and no
// presenter can stream frames (GpuCaps::dynamic_textures false).
void GpuSimulateNoAccelerator(bool on);
void GpuSimulateNoStreaming(bool on);

// 64-bit hash of width x height pixels (rows pitch bytes apart), the hash of captured frames.
uint64_t GpuHashPixels(const uint8_t* bits, int width, int height, int pitch);
// Writes width x height B, G, R, A pixels (rows pitch bytes apart) as an 8-bit RGB PNG file.
bool WritePngFile(const std::string& path, const uint8_t* bits, int width, int height, int pitch);

}  // namespace plat
