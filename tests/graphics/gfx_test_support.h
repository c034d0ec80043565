// Shared set-up of the graphics tests: an engine over a temporary game folder, headless.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "gamekit/picture_writer.h"
#include "graphics/gfx_engine.h"
#include "platform/files.h"
#include "save/options.h"

namespace gfxtest {

// The folders MakeGameFolder made in this process, removed when it exits.
inline std::vector<std::string>& MadeFolders() {
  static std::vector<std::string> folders;
  return folders;
}

inline void RemoveMadeFolders() {
  std::error_code ignored;
  for (const std::string& f : MadeFolders()) std::filesystem::remove_all(f, ignored);
  MadeFolders().clear();
}

// A fresh folder below the system's temporary folder, made the current folder; it goes at exit.
inline std::string MakeGameFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "gfxtestXXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  if (made == nullptr) return "";
  if (MadeFolders().empty()) std::atexit(RemoveMadeFolders);
  MadeFolders().push_back(made);
  plat::SetCurrentFolder(made);
  return made;
}

// Sets the globals the engine reads for a windowed 800 x 600 game with CG installed in folder.
inline void SetGameGlobals(const std::string& folder) {
  g_ScreenWidth = 800;
  g_ScreenHeight = 600;
  g_DisplayWidth = 800;
  g_DisplayHeight = 600;
  g_FullScreen = 0;
  g_StretchDraw = 0;
  g_OptEffect = 1;
  g_InstCg = 1;
  std::snprintf(g_InstallDir, sizeof(g_InstallDir), "%s/", folder.c_str());
  g_DiscRoot[0] = '\0';
}

inline std::unique_ptr<GfxEngine> MakeEngine() {
  auto engine = std::make_unique<GfxEngine>(plat::kMainWindow, g_ScreenWidth, g_ScreenHeight);
  g_Gfx = engine.get();
  engine->ResetScene(nullptr);
  return engine;
}

// A masked sheet whose pixel (x, y) has blue x, green y and mask x + y (bytes, wrapping).
inline gamekit::Image CodedSheet(int32_t w, int32_t h) {
  gamekit::Image sheet = gamekit::SolidImage(w, h, 0, true);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      sheet.Pixel(x, y)[0] = static_cast<uint8_t>(x);
      sheet.Pixel(x, y)[1] = static_cast<uint8_t>(y);
      sheet.Mask(x, y) = static_cast<uint8_t>(x + y);
    }
  }
  return sheet;
}

inline std::vector<uint8_t> Picture(int32_t w, int32_t h, uint32_t rgb, bool masked = false) {
  return gamekit::PictureBytes(gamekit::SolidImage(w, h, rgb, masked));
}

}  // namespace gfxtest
