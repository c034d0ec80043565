// The device's life: creation, scenes, Present, read-back, loss and Reset, frame capture.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gpu.h"
#include "platform/message.h"
#include "platform/queue.h"
#include "platform/sdl/gpu_present.h"
#include "platform/window.h"

namespace plat {

namespace {
// Create takes one off per call before it looks at the size, so a call with a bad size uses up a
// forced failure too.
int g_failed_creations_left = 0;
bool g_no_accelerator = false;
bool g_no_streaming = false;
// Not owned: Create's caller holds the device, so this pointer must be cleared before the device
// goes away.
GpuDevice* g_window_device = nullptr;  // the device made last, while it lives
}  // namespace

// The comparison matters when two devices overlap: if A is made and then B, forgetting A leaves B
// registered.
void GpuForgetWindowDevice(const GpuDevice* device) {
  if (g_window_device == device) g_window_device = nullptr;
}

// The textures are told of the loss before the null check, so that happens even while no device is
// registered.
void GpuWindowDeviceLost() {
  GpuWindowTexturesLost();
  if (g_window_device == nullptr) return;
  g_window_device->SimulateLoss();
  if (IsMainWindowActive()) {
    PostMessage(kMainWindow, msg::kActivate, kWaActive, 0);
  } else {
    InvalidateWindow(kMainWindow);
  }
}

// Zero or a negative count cancels the failures still pending.
void GpuFailNextDeviceCreations(int n) { g_failed_creations_left = std::max(n, 0); }
void GpuSimulateNoAccelerator(bool on) { g_no_accelerator = on; }
void GpuSimulateNoStreaming(bool on) { g_no_streaming = on; }

bool GpuAcceleratorAvailable() { return !g_no_accelerator && GpuWindowAccelerated(); }

GpuCaps GpuPresenterCaps(GpuPresenter presenter) {
  GpuCaps caps;
  caps.dynamic_textures = !g_no_streaming && GpuPresenterStreams(presenter);
  return caps;
}

// The device is registered only once its buffers exist, so a failed creation never puts a
// half-made device in g_window_device. `status` may be null; the empty pointer alone then tells of
// the failure.
std::unique_ptr<GpuDevice> GpuDevice::Create(int width, int height, GpuPresenter presenter,
                                             GpuStatus* status) {
  auto fail = [status](GpuStatus s) {
    if (status) *status = s;
    return std::unique_ptr<GpuDevice>();
  };
  if (g_failed_creations_left > 0) {
    --g_failed_creations_left;
    return fail(GpuStatus::Lost);
  }
  if (width <= 0 || height <= 0) return fail(GpuStatus::InvalidCall);
  if (!GpuPreparePresenter(presenter)) return fail(GpuStatus::Lost);
  std::unique_ptr<GpuDevice> device(new GpuDevice(presenter));
  if (!device->AllocateBuffers(width, height)) return fail(GpuStatus::OutOfMemory);
  if (status) *status = GpuStatus::Ok;
  g_window_device = device.get();
  return device;
}



// New buffers of width x height, the back buffer opaque black; the old ones stay on failure.
bool GpuDevice::AllocateBuffers(int width, int height) {
  // Widened before the multiplication, so the product is not formed in int. Both callers have
  // already refused sizes of zero or less.
  const size_t pixels = static_cast<size_t>(width) * height;
  std::unique_ptr<uint32_t[]> back(new (std::nothrow) uint32_t[pixels]);
  std::unique_ptr<int32_t[]> columns(new (std::nothrow) int32_t[width]);
  std::unique_ptr<uint32_t[]> texels(new (std::nothrow) uint32_t[width]);
  // All three are held in locals until this test, so a failure frees whatever was obtained and
  // leaves the members matching the old size.
  if (!back || !columns || !texels) return false;
  std::fill_n(back.get(), pixels, 0xFF000000u);
  back_ = std::move(back);
  // The new buffer shares nothing with what was last shown, so the whole of it counts as changed
  // for the next Present.
  changed_ = GpuRect{0, 0, width, height};
  column_map_ = std::move(columns);
  row_texels_ = std::move(texels);
  width_ = width;
  height_ = height;
  return true;
}

GpuStatus GpuDevice::Present() {
  if (lost_) return GpuStatus::Lost;
  if (in_scene_) return GpuStatus::InvalidCall;
  // A frame is captured only when GpuPresentToWindow returns false and capture is on; the changed
  // area is cleared and the count moves on either way.
  if (!GpuPresentToWindow(back_.get(), width_, height_, fit_, presenter_, &changed_) && capture_on_) {
    CaptureFrame();
  }
  changed_ = GpuRect{};
  ++present_count_;
  return GpuStatus::Ok;
}

GpuStatus GpuDevice::ReadBack(const GpuRect* rect, uint8_t* dst, int dst_pitch) const {
  // Held draws must reach the back buffer before its rows are copied, even though this method is
  // const.
  FlushHeldDraws();
  GpuRect r = rect ? *rect : GpuRect{0, 0, width_, height_};
  // An empty rectangle is refused, not treated as nothing to copy. `dst_pitch` is in bytes: a
  // rectangle 4 pixels wide needs at least 16, and a negative pitch fails the same test.
  if (dst == nullptr || r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ ||
      r.left >= r.right || r.top >= r.bottom || dst_pitch < r.Width() * 4) {
    return GpuStatus::InvalidCall;
  }
  for (int y = r.top; y < r.bottom; ++y) {
    std::memcpy(dst + static_cast<size_t>(y - r.top) * dst_pitch,
                back_.get() + static_cast<size_t>(y) * width_ + r.left,
                static_cast<size_t>(r.Width()) * 4);
  }
  return GpuStatus::Ok;
}

GpuStatus GpuDevice::Reset(int width, int height, GpuPresenter presenter) {
  // Done before AllocateBuffers can replace the buffer, and also when the reset is then refused.
  FlushHeldDraws();
  ForgetLastScene();
  if (refused_resets_ > 0) {
    --refused_resets_;
    return GpuStatus::Lost;
  }
  if (width <= 0 || height <= 0) return GpuStatus::InvalidCall;
  // At an unchanged size the buffers and their pixels are kept. Each failing return comes before
  // `lost_` is cleared, so a lost device stays lost until a Reset succeeds.
  if ((width != width_ || height != height_) && !AllocateBuffers(width, height)) {
    return GpuStatus::OutOfMemory;
  }
  presenter_ = presenter;
  lost_ = false;
  in_scene_ = false;
  return GpuStatus::Ok;
}

void GpuDevice::CaptureFrame() {
  ++capture_count_;
  // The oldest hash makes room for the new one, while `capture_count_` goes on counting all
  // captures.
  if (captures_.size() >= kCapturedHashesKept) captures_.erase(captures_.begin());
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(back_.get());
  captures_.push_back(GpuHashPixels(bits, width_, height_, BackBufferPitch()));
  last_frame_.assign(bits, bits + static_cast<size_t>(width_) * height_ * 4);
  // The size is stored with the copy because a later Reset may change `width_` and `height_`
  // before the picture is written out.
  last_frame_width_ = width_;
  last_frame_height_ = height_;
}

bool GpuDevice::WriteLastCapturedPng(const std::string& path) const {
  if (last_frame_.empty()) return false;
  return WritePngFile(path, last_frame_.data(), last_frame_width_, last_frame_height_,
                      last_frame_width_ * 4);
}

}  // namespace plat
