#include "platform/sdl/sdl_x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace plat::sdl {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

std::atomic<ErrorHandler> g_next{nullptr};

int Filter(Display* display, XErrorEvent* e) {
  if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
  const ErrorHandler next = g_next.load();
  return next ? next(display, e) : 0;
}

}  // namespace

void InstallX11ErrorFilter() {
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  // The library SDL opens itself; this reference keeps it (and the handler in it) loaded for good.
  static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return;
  static const auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
  if (!set) return;
  const ErrorHandler before = set(&Filter);
  if (before != &Filter) g_next.store(before);
}

}  // namespace plat::sdl
