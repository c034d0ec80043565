// What the drawing benchmarks share: a game folder of their own under the temporary folder (the
// current folder and the install folder while it lives, removed afterwards, the folder before it
// made current again), and an engine as they draw on it (800 x 600 in a window, no effects,
// smoothed and shadowed fonts, the headless capture off and every frame composed in full).
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/gfx_device.h"
#include "graphics/gfx_engine.h"
#include "platform/files.h"
#include "platform/window.h"
#include "save/options.h"

namespace benchscene {

class BenchFolder {
 public:
  explicit BenchFolder(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
    plat::SetCurrentFolder(path_);
    g_InstCg = 1;
    std::snprintf(g_InstallDir, sizeof(g_InstallDir), "%s/", path_.c_str());
  }
  ~BenchFolder() {
    plat::SetCurrentFolder(home_);
    std::filesystem::remove_all(path_);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string home_ = plat::CurrentFolder();
  std::string path_;
};

// The engine becomes g_Gfx; the caller clears g_Gfx before it lets the engine go.
inline std::unique_ptr<GfxEngine> MakeBenchEngine() {
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  g_FullScreen = 0;
  g_OptEffect = 0;
  g_FontSmooth = 1;
  g_FontShadow = 1;
  if (!plat::MainWindowExists()) plat::CreateMainWindow("bench", 800, 600, 0, 0);
  auto engine = std::make_unique<GfxEngine>(plat::kMainWindow, 800, 600);
  g_Gfx = engine.get();
  engine->ResetScene(nullptr);
  g_Device->SetFrameCapture(false);
  g_Device->SetSceneReuse(false);
  return engine;
}

}  // namespace benchscene
