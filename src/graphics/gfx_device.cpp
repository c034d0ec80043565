/*
 * Chooses how the game draws by trying presenters in falling order, and holds the globals that
 * describe the result. CreateGameDevice hands the device to its caller and leaves g_Device alone,
 * so the caller has to publish the pointer. Since both fatal boxes end the process, a returned
 * device is never null.
 */
#include "graphics/gfx_device.h"

#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "save/options.h"

plat::GpuDevice* g_Device = nullptr;
int32_t g_DeviceFlag = 1;
uint32_t g_TexUsage = 0;
uint32_t g_LockFlags = kLockNoDirtyUpdate;
int32_t g_OutputWidth = 0;
int32_t g_OutputHeight = 0;
int32_t g_PresentParity = 0;
int32_t g_StretchDraw = 0;

namespace {

std::unique_ptr<plat::GpuDevice> TryCreate(int32_t width, int32_t height,
                                           plat::GpuPresenter presenter) {
  return plat::GpuDevice::Create(width, height, presenter);
}

}  // namespace

void FatalNoDynamicTextures() {
  const std::string text = plat::Utf8ToCp932(
      "この環境では、本製品に必要な描画機能が使用できないため、プログラムを終了します。\n"
      "ディスプレイドライバを更新すると解決する場合があります。\n"
      "ドライバについては、お使いのPCまたはディスプレイカードのメーカーにお問い合わせください。");
  plat::MessageBox(text.c_str(), plat::MainWindowTitle(), plat::kMbOk | plat::kMbIconError);
  std::exit(kGfxFatalExitCode);
}

void FatalDeviceFailure() {
  const std::string text = plat::Utf8ToCp932("D3Dデバイスの作成に失敗しました。");
  plat::MessageBox(text.c_str(), "", plat::kMbOk | plat::kMbIconError);
  std::exit(kGfxFatalExitCode);
}

std::unique_ptr<plat::GpuDevice> CreateGameDevice(int32_t width, int32_t height, bool checkCaps) {
  using plat::GpuPresenter;
  // The kind of device: a GPU to present with, or the reference presenter; EFFECT 0 takes the
  // software renderer whatever the machine has.
  bool gpu = plat::GpuAcceleratorAvailable();
  GpuPresenter first = gpu ? GpuPresenter::Accelerated : GpuPresenter::Reference;
  if (g_OptEffect == 0) {
    // Counting as a GPU here gives flag 1 and makes the second attempt software too, even on a
    // machine without one.
    gpu = true;
    first = GpuPresenter::Software;
  }
  g_DeviceFlag = gpu ? 1 : 2;
  // Only the first presenter is tested, before any device exists; the fallbacks below are not.
  if (checkCaps && !plat::GpuPresenterCaps(first).dynamic_textures) FatalNoDynamicTextures();
  g_TexUsage = kTexUsageDynamic;
  std::unique_ptr<plat::GpuDevice> device = TryCreate(width, height, first);
  if (device == nullptr) {
    device = TryCreate(width, height, gpu ? GpuPresenter::Software : GpuPresenter::Reference);
    if (device == nullptr) {
      g_DeviceFlag = 2;
      device = TryCreate(width, height, GpuPresenter::Reference);
    }
    if (device == nullptr) FatalDeviceFailure();
    // Set even when the reference presenter succeeded, so a later call in this run starts with
    // software instead of repeating the failed presenter.
    g_OptEffect = 0;
    SetOption(kOptionLineEffect, 0, 0);
  }
  return device;
}
