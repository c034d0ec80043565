// Scenes drawn again unchanged (gpu.h, SetSceneReuse): the draws of a scene are compared with the
// last scene's as they come and held back while they match; a scene that matched to its end, and
// whose first draw covers the whole back buffer opaquely, needs no drawing at all. The waits
// redraw the same frame at every tick: this keeps an idle game from composing it again.
#include <cmath>
#include <cstring>

#include "platform/gpu.h"

namespace plat {

namespace {

// The one device holding draws back, if any: texture locks and destruction carry them out first.
const GpuDevice* g_holding = nullptr;

// Fresh texture contents: every creation and every unlock takes the next number.
uint64_t g_next_generation = 1;

}  // namespace

uint64_t GpuNextTextureGeneration() { return g_next_generation++; }

void GpuFlushAnyHeldDraws() {
  if (g_holding != nullptr) g_holding->FlushHeldDraws();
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
  if (g_holding == this) g_holding = nullptr;
  for (size_t i = 0; i < n; ++i) self->Execute(self->scene_ops_[i]);
}

bool GpuDevice::HoldDraw(const DrawOp& op) {
  if (!in_scene_) {
    // Outside a scene the back buffer changes under the record: draw now, compare nothing.
    FlushHeldDraws();
    ForgetLastScene();
    return false;
  }
  scene_ops_.push_back(op);
  if (!holding_) return false;
  const size_t i = scene_ops_.size() - 1;
  if (i < last_ops_.size() && std::memcmp(&last_ops_[i], &op, sizeof op) == 0) {
    ++held_;
    g_holding = this;
    return true;
  }
  // The first difference: what was held is drawn, then this draw and the rest at once.
  const size_t n = held_;
  holding_ = false;
  held_ = 0;
  if (g_holding == this) g_holding = nullptr;
  for (size_t k = 0; k < n; ++k) Execute(scene_ops_[k]);
  return false;
}

void GpuDevice::Execute(const DrawOp& op) {
  unchanged_since_present_ = false;
  switch (op.kind) {
    case DrawOp::kClear:
      ExecuteClear(op.colour, op.has_rect ? &op.rect : nullptr);
      break;
    case DrawOp::kSprite:
      ExecuteSprite(*op.tex, op.rect, op.x, op.y, op.colour, op.scale_x, op.scale_y);
      break;
    case DrawOp::kQuad:
      ExecuteQuad(op.tex, op.vertices);
      break;
  }
}

// Whether the draw writes an opaque pixel at every pixel of the back buffer, whatever was there.
bool GpuDevice::CoversWholeBuffer(const DrawOp& op) const {
  if (op.kind == DrawOp::kClear) {
    return !op.has_rect || (op.rect.left <= 0 && op.rect.top <= 0 && op.rect.right >= width_ &&
                            op.rect.bottom >= height_);
  }
  if (op.kind != DrawOp::kSprite || (op.colour >> 24) != 255 || op.scale_x != 1.0f ||
      op.scale_y != 1.0f) {
    return false;
  }
  // At scale 1, pixel (px, py) takes texel (floor(left + px + 0.5 - x), floor(top + py + 0.5 - y)),
  // drawn only inside the source rectangle; every one must lie in its row's opaque run.
  const GpuRect& s = op.rect;
  const double col0 = std::floor(s.left + 0.5 - op.x);
  const double row0 = std::floor(s.top + 0.5 - op.y);
  if (col0 < s.left || col0 + width_ > s.right || row0 < s.top || row0 + height_ > s.bottom) return false;
  const int c0 = static_cast<int>(col0), r0 = static_cast<int>(row0);
  for (int py = 0; py < height_; ++py) {
    const GpuRowSpan& span = op.tex->spans_[r0 + py];
    if (span.olo > c0 || span.ohi < c0 + width_) return false;
  }
  return true;
}

GpuStatus GpuDevice::BeginScene() {
  if (lost_) return GpuStatus::Lost;
  if (in_scene_) return GpuStatus::InvalidCall;
  in_scene_ = true;
  scene_ops_.clear();
  held_ = 0;
  holding_ = reuse_on_ && last_valid_ && last_covers_;
  return GpuStatus::Ok;
}

GpuStatus GpuDevice::EndScene() {
  if (!in_scene_) return GpuStatus::InvalidCall;
  if (holding_ && scene_ops_.size() == last_ops_.size()) {
    // Every draw matched: the back buffer holds this scene's result already.
    holding_ = false;
    held_ = 0;
    if (g_holding == this) g_holding = nullptr;
    ++scenes_reused_;
  } else {
    FlushHeldDraws();
  }
  in_scene_ = false;
  last_ops_.swap(scene_ops_);
  scene_ops_.clear();
  last_valid_ = true;
  last_covers_ = !last_ops_.empty() && CoversWholeBuffer(last_ops_.front());
  return GpuStatus::Ok;
}

const uint8_t* GpuDevice::BackBufferBits() const {
  FlushHeldDraws();
  ForgetLastScene();
  unchanged_since_present_ = false;
  return reinterpret_cast<const uint8_t*>(back_.get());
}

}  // namespace plat
