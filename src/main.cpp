// Process entry: opens the game window and runs the message loop until the window is closed.
#include <memory>

#include "platform/backend.h"
#include "platform/gpu.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "platform/window.h"

namespace {

constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;
// "物語と戦いのゲーム" in CP932.
constexpr char kTitle[] = "\x95\xA8\x8C\xEA\x82\xC6\x90\xED\x82\xA2\x82\xCC\x83\x51\x81\x5B\x83\x80";

std::unique_ptr<plat::GpuDevice> g_device;

intptr_t MainWindowProc(plat::WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam) {
  switch (id) {
    case plat::msg::kPaint:
      if (g_device) {
        g_device->Clear(0xFF000000u);
        g_device->Present();
      }
      plat::ValidateWindow(window);
      return 0;
    case plat::msg::kDestroy:
      plat::PostQuitMessage(0);
      return 0;
    default:
      return plat::DefaultWindowProc(window, id, wparam, lparam);
  }
}

}  // namespace

int main() {
  plat::InitPlatform(plat::Backend::Sdl);
  if (!plat::CreateMainWindow(kTitle, kGameWidth, kGameHeight, plat::kWindowPosCentered,
                              plat::kWindowPosCentered)) {
    // "ウィンドウを作成できませんでした。" in CP932.
    plat::MessageBox("\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB"
                     "\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42",
                     kTitle, plat::kMbOk | plat::kMbIconError);
    plat::ShutdownPlatform();
    return 0;
  }
  g_device = plat::GpuDevice::Create(kGameWidth, kGameHeight, plat::GpuPresenter::Accelerated);
  plat::SetWindowProc(plat::kMainWindow, &MainWindowProc);
  plat::ShowMainWindow();
  plat::Message m;
  while (plat::GetMessage(&m)) plat::DispatchMessage(m);
  g_device.reset();
  plat::DestroyMainWindow();
  plat::ShutdownPlatform();
  return static_cast<int>(m.wparam);
}
