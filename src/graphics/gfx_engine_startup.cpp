// The engine's calls as the start-up, the window handlers and the shutdown make them.
#include "graphics/gfx_engine.h"

bool GfxExists() { return g_Gfx != nullptr; }

bool GfxCreate(int width, int height) {
  if (g_Gfx != nullptr) return false;
  g_Gfx = new GfxEngine(plat::kMainWindow, width, height);
  return true;
}

void GfxResetScene(const char* base_path) {
  if (g_Gfx != nullptr) g_Gfx->ResetScene(base_path);
}

bool GfxResetDevice(int mode) { return g_Gfx == nullptr || g_Gfx->ResetDevice(mode) >= 0; }

void GfxRenderFrame() {
  if (g_Gfx != nullptr) g_Gfx->RenderFrame();
}

void GfxSetActivePanelNone() {
  if (g_Gfx != nullptr) g_Gfx->SetActivePanel(nullptr);
}

void GfxClearOverlay() {
  if (g_Gfx != nullptr) g_Gfx->ClearOverlay();
}

void GfxDelete() { DestroyGfxEngine(); }
