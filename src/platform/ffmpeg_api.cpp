/*
 * Opens the FFmpeg libraries at run time and fills one table of function pointers from them. The
 * first call of Ffmpeg() runs Load, which opens the libraries in order and then looks up each
 * listed function through Find. The outcome is kept for later calls, so a failure is not tried
 * again.
 */
#include "platform/ffmpeg_api.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

namespace plat {
namespace {

// Two steps let the argument expand before # quotes it: a major of 60 gives "libavcodec.so.60",
// where one step would quote the macro's name.
#define PLAT_STR2(x) #x
#define PLAT_STR(x) PLAT_STR2(x)

// The major versions the headers were built against: another major is another interface.
constexpr const char* kLibraries[] = {
    "libavutil.so." PLAT_STR(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." PLAT_STR(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." PLAT_STR(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." PLAT_STR(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." PLAT_STR(LIBAVFORMAT_VERSION_MAJOR),
};
constexpr int kLibraryCount = sizeof(kLibraries) / sizeof(kLibraries[0]);

// Searching the libraries in turn spares the function list from saying which one holds a name.
// Every handle must be open.
void* Find(void* const* handles, const char* name) {
  for (int i = 0; i < kLibraryCount; ++i) {
    if (void* f = dlsym(handles[i], name)) return f;
  }
  return nullptr;
}

const FfmpegApi* Load() {
  static FfmpegApi api;
  void* handles[kLibraryCount] = {};
  for (int i = 0; i < kLibraryCount; ++i) {
    handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
    if (handles[i] == nullptr) {
      std::fprintf(stderr, "movies: %s cannot be loaded; movies are not played\n", kLibraries[i]);
      return nullptr;
    }
  }
  // The look-up goes on after a missing function, so each one is reported.
  bool complete = true;
#define PLAT_FFMPEG_LOAD(name)                                                        \
  api.name = reinterpret_cast<decltype(&::name)>(Find(handles, #name));               \
  if (api.name == nullptr) {                                                          \
    std::fprintf(stderr, "movies: %s is missing; movies are not played\n", #name);    \
    complete = false;                                                                 \
  }
  PLAT_FFMPEG_FUNCTIONS(PLAT_FFMPEG_LOAD)
#undef PLAT_FFMPEG_LOAD
  return complete ? &api : nullptr;
}

}  // namespace

const FfmpegApi* Ffmpeg() {
  static std::once_flag once;
  static const FfmpegApi* api = nullptr;
  std::call_once(once, [] { api = Load(); });
  return api;
}

}  // namespace plat
