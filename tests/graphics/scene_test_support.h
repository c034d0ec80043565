// Shared set-up of the scene tests: a headless engine over a game folder holding the scene
// pictures of gamekit, the scene record cleared, and a log of the engine's scene calls.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamekit/pack_writer.h"
#include "gamekit/scene_art.h"
#include "graphics/gfx_test_support.h"
#include "graphics/scene_calls.h"
#include "graphics/scene_pictures.h"
#include "script/display_routines.h"
#include "script/picture_path.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/wndproc.h"

namespace scenetest {

inline std::vector<SceneCall>& Calls() {
  static std::vector<SceneCall> calls;
  return calls;
}

inline std::string Path(const char* name) {
  char out[kCgPathSize];
  MakeCgPath(out, sizeof(out), name);
  return out;
}

// Screen x of a standing figure's middle at position offset.
inline int32_t FigureX(int32_t offset) { return kScreenCentreX + offset; }
constexpr int32_t kTorsoY = 350;  // a screen row through every figure's clothes

inline uint32_t Rgb(const gamekit::Image& image, int x, int y) {
  gamekit::Image copy = image;
  const uint8_t* p = copy.Pixel(x, y);
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The engine and its game folder, for fixtures that bring their own platform set-up.
class SceneHarness {
 public:
  void StartScene() {
    folder_ = gfxtest::MakeGameFolder();
    ASSERT_FALSE(folder_.empty());
    gfxtest::SetGameGlobals(folder_);
    std::snprintf(g_InstallDir, sizeof(g_InstallDir), ".\\");
    ASSERT_TRUE(gamekit::WriteDummyPictures(folder_));
    std::filesystem::create_directories(folder_ + "/CG");
    ASSERT_TRUE(gamekit::WriteScenePictures(folder_));
    plat::ClearDirectoryCache();
    engine_ = gfxtest::MakeEngine();
    g_EffectSpeed = 100;
    g_WindowActive = 1;  // effects run their steps (an inactive window ends them at once)
    g_ReadMode = 0;
    g_SceneUnchanged = 0;
    g_BgScrollX = g_BgScrollY = 0;
    std::memset(g_SceneLayers, 0, sizeof(g_SceneLayers));
    for (SceneLayer& l : g_SceneLayers) {
      CopySceneName(l.name, "NULL");
      CopyNameCut(l.effect, sizeof(l.effect), "NULL");
    }
    Calls().clear();
    g_SceneCallHook = [](const SceneCall& c) { Calls().push_back(c); };
  }
  void StopScene() {
    g_SceneCallHook = nullptr;
    g_DisplayRoutineLinks = DisplayRoutineLinks{};
    g_Gfx = nullptr;
  }

  int Count(const char* method) const {
    int n = 0;
    for (const SceneCall& c : Calls()) n += c.method == method;
    return n;
  }
  // Loads of the picture name through the scene layers' loader.
  int Loads(const char* name) const {
    int n = 0;
    for (const SceneCall& c : Calls()) n += c.method == "Load" && c.names[0] == Path(name);
    return n;
  }
  const SceneCall* Last(const char* method) const {
    for (auto it = Calls().rbegin(); it != Calls().rend(); ++it) {
      if (it->method == method) return &*it;
    }
    return nullptr;
  }
  // 0xRRGGBB of the last captured frame at x, y; 0xFF000000 when there is none.
  uint32_t Pixel(int x, int y) const {
    const auto& f = g_Device->LastCapturedFrame();
    const size_t at = (size_t(y) * g_Device->LastCapturedWidth() + x) * 4;
    if (f.size() < at + 3) return 0xFF000000u;
    return uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 1]) << 8 | f[at];
  }
  uint64_t Presents() const { return g_Device->PresentCount(); }

  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
};

class SceneTest : public ::testing::Test, public SceneHarness {
 protected:
  void SetUp() override { StartScene(); }
  void TearDown() override { StopScene(); }
};

}  // namespace scenetest
