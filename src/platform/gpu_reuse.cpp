// Scenes drawn again (gpu.h, SetSceneReuse): the draws of a scene are compared with the last
// scene's as they come and held back. When the last scene's first draw covered the whole back
// buffer opaquely, its result depends on nothing before it; a scene of as many draws, of which
// all match, needs no drawing at all, and one of which a few differ is drawn only inside the
// pixels those few reach, in the old and the new scene: everywhere else every draw is the same
// as last time, so the pixels are too. The waits redraw their frame at every tick (the click-wait
// icon turning, the rest unchanged): this keeps a waiting game from composing it all again.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gpu.h"

namespace plat {

namespace {

// The one device holding draws back, if any: texture locks and destruction carry them out first.
const GpuDevice* g_holding = nullptr;

// Fresh texture contents: every creation and every unlock takes the next number.
uint64_t g_next_generation = 1;

// Draws that may differ in a scene still drawn only where they reach.
constexpr size_t kMaxDiffering = 8;

GpuRect Union(const GpuRect& a, const GpuRect& b) {
  if (a.left >= a.right || a.top >= a.bottom) return b;
  if (b.left >= b.right || b.top >= b.bottom) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

int FloorInt(double v, int lo, int hi) { return static_cast<int>(std::clamp(std::floor(v), double(lo), double(hi))); }

}  // namespace

uint64_t GpuNextTextureGeneration() { return g_next_generation++; }

void GpuFlushAnyHeldDraws() {
  if (g_holding != nullptr) g_holding->FlushHeldDraws();
}

GpuDevice::~GpuDevice() {
  if (g_holding == this) g_holding = nullptr;  // its held draws go with it
  GpuForgetWindowDevice(this);
}

void GpuDevice::SetSceneReuse(bool on) {
  FlushHeldDraws();
  reuse_on_ = on;
  ForgetLastScene();
}

void GpuDevice::ForgetLastScene() const { last_valid_ = false; }

void GpuDevice::FlushHeldDraws() const {
  if (held_ == 0 && !holding_) return;
  auto* self = const_cast<GpuDevice*>(this);
  const size_t n = held_;
  holding_ = false;
  held_ = 0;
  differing_.clear();
  if (g_holding == this) g_holding = nullptr;
  self->ExecuteOps(self->scene_ops_.data(), n);
}

void GpuDevice::ExecuteOps(const DrawOp* ops, size_t n) {
  size_t i = 0;
  if (n >= 2 && ExecuteOverBase(ops[0], ops[1])) i = 2;
  for (; i < n; ++i) Execute(ops[i]);
}

void GpuDevice::NoteChanged(const GpuRect& r) const {
  const GpuRect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_),
                  std::min(r.bottom, height_)};
  if (c.left < c.right && c.top < c.bottom) changed_ = Union(changed_, c);
}

GpuRect GpuDevice::Reach(const DrawOp& op) const {
  double x0 = 0, y0 = 0, x1 = width_, y1 = height_;
  switch (op.kind) {
    case DrawOp::kClear:
      if (op.has_rect) {
        x0 = op.rect.left;
        y0 = op.rect.top;
        x1 = op.rect.right;
        y1 = op.rect.bottom;
      }
      break;
    case DrawOp::kSprite:
      x0 = op.x;
      y0 = op.y;
      x1 = op.x + static_cast<double>(op.rect.Width()) * op.scale_x;
      y1 = op.y + static_cast<double>(op.rect.Height()) * op.scale_y;
      break;
    case DrawOp::kQuad:
      x0 = x1 = op.vertices[0].x;
      y0 = y1 = op.vertices[0].y;
      for (const GpuVertex& v : op.vertices) {
        x0 = std::min<double>(x0, v.x);
        x1 = std::max<double>(x1, v.x);
        y0 = std::min<double>(y0, v.y);
        y1 = std::max<double>(y1, v.y);
      }
      break;
  }
  return {FloorInt(x0 - 1, 0, width_), FloorInt(y0 - 1, 0, height_),
          FloorInt(x1 + 2, 0, width_), FloorInt(y1 + 2, 0, height_)};
}

bool GpuDevice::HoldDraw(const DrawOp& op) {
  if (!in_scene_) {
    // Outside a scene the back buffer changes under the record: draw now, compare nothing.
    FlushHeldDraws();
    ForgetLastScene();
    return false;
  }
  scene_ops_.push_back(op);
  if (!holding_) {
    // An opaque picture over the whole buffer waits for the draw after it, to be carried out with
    // it in one pass (ExecuteOverBase).
    const size_t i = scene_ops_.size() - 1;
    if (held_ == 1 && i == 1) {
      held_ = 0;
      if (g_holding == this) g_holding = nullptr;
      if (ExecuteOverBase(scene_ops_[0], op)) return true;
      Execute(scene_ops_[0]);
      return false;
    }
    int c0, r0;
    if (i == 0 && op.kind == DrawOp::kSprite && op.colour == kGpuWhite && CoversWholeBuffer(op, &c0, &r0)) {
      if (g_holding != nullptr && g_holding != this) g_holding->FlushHeldDraws();
      held_ = 1;
      g_holding = this;
      return true;
    }
    return false;
  }
  const size_t i = scene_ops_.size() - 1;
  const bool same = i < last_ops_.size() && std::memcmp(&last_ops_[i], &op, sizeof op) == 0;
  if (same || (i < last_ops_.size() && differing_.size() < kMaxDiffering)) {
    if (!same) differing_.push_back(i);
    ++held_;
    g_holding = this;
    return true;
  }
  // Too different: what was held is drawn, then this draw and the rest at once.
  scene_ops_.pop_back();
  FlushHeldDraws();
  scene_ops_.push_back(op);
  return false;
}

void GpuDevice::Execute(const DrawOp& op) {
  NoteChanged(damage_);
  switch (op.kind) {
    case DrawOp::kClear:
      ExecuteClear(op.colour, op.has_rect ? &op.rect : nullptr);
      break;
    case DrawOp::kSprite:
      if (op.mask != nullptr) {
        ExecuteMaskedSprite(op, nullptr);
      } else {
        ExecuteSprite(*op.tex, op.rect, op.x, op.y, op.colour, op.scale_x, op.scale_y);
      }
      break;
    case DrawOp::kQuad:
      ExecuteQuad(op.tex, op.vertices);
      break;
  }
}

// Whether the draw writes an opaque pixel at every pixel of the back buffer, whatever was there;
// for a sprite, c0 and r0 are then the texel column and row of pixel (0, 0).
bool GpuDevice::CoversWholeBuffer(const DrawOp& op, int* c0, int* r0) const {
  if (op.kind == DrawOp::kClear) {
    return !op.has_rect || (op.rect.left <= 0 && op.rect.top <= 0 && op.rect.right >= width_ &&
                            op.rect.bottom >= height_);
  }
  if (op.kind != DrawOp::kSprite || op.mask != nullptr || (op.colour >> 24) != 255 || op.scale_x != 1.0f ||
      op.scale_y != 1.0f) {
    return false;
  }
  // At scale 1, pixel (px, py) takes texel (floor(left + px + 0.5 - x), floor(top + py + 0.5 - y)),
  // drawn only inside the source rectangle; every one must lie in its row's opaque run.
  const GpuRect& s = op.rect;
  const double col0 = std::floor(s.left + 0.5 - op.x);
  const double row0 = std::floor(s.top + 0.5 - op.y);
  if (col0 < s.left || col0 + width_ > s.right || row0 < s.top || row0 + height_ > s.bottom) return false;
  *c0 = static_cast<int>(col0);
  *r0 = static_cast<int>(row0);
  CoverLook& look = cover_look_;
  if (look.generation == op.tex->generation_ && look.rect == s && look.x == op.x && look.y == op.y &&
      look.width == width_ && look.height == height_) {
    return look.covers;
  }
  bool covers = true;
  for (int py = 0; py < height_ && covers; ++py) {
    const GpuRowSpan& span = op.tex->spans_[*r0 + py];
    covers = span.olo <= *c0 && span.ohi >= *c0 + width_;
  }
  look = CoverLook{op.tex->generation_, s, op.x, op.y, width_, height_, covers};
  return covers;
}

GpuStatus GpuDevice::BeginScene() {
  if (lost_) return GpuStatus::Lost;
  if (in_scene_) return GpuStatus::InvalidCall;
  in_scene_ = true;
  scene_ops_.clear();
  held_ = 0;
  differing_.clear();
  holding_ = reuse_on_ && last_valid_ && last_covers_;
  return GpuStatus::Ok;
}

GpuStatus GpuDevice::EndScene() {
  if (!in_scene_) return GpuStatus::InvalidCall;
  if (holding_ && scene_ops_.size() == last_ops_.size()) {
    holding_ = false;
    held_ = 0;
    if (g_holding == this) g_holding = nullptr;
    if (differing_.empty()) {
      // Every draw matched: the back buffer holds this scene's result already.
      ++scenes_reused_;
    } else {
      // Only where the differing draws reach, old or new, can a pixel change.
      GpuRect reach{};
      for (size_t i : differing_) reach = Union(reach, Union(Reach(last_ops_[i]), Reach(scene_ops_[i])));
      differing_.clear();
      damage_ = reach;
      ExecuteOps(scene_ops_.data(), scene_ops_.size());
      damage_ = GpuRect{0, 0, 1 << 30, 1 << 30};
      ++scenes_reused_;
    }
  } else {
    FlushHeldDraws();
  }
  in_scene_ = false;
  last_ops_.swap(scene_ops_);
  scene_ops_.clear();
  last_valid_ = true;
  int c0, r0;
  last_covers_ = !last_ops_.empty() && CoversWholeBuffer(last_ops_.front(), &c0, &r0);
  return GpuStatus::Ok;
}

const uint8_t* GpuDevice::BackBufferBits() const {
  FlushHeldDraws();
  ForgetLastScene();
  NoteChanged({0, 0, width_, height_});
  return reinterpret_cast<const uint8_t*>(back_.get());
}

}  // namespace plat
