// Kept apart from the other entries so that tests may record these calls themselves.
#include "save/options.h"
#include "screens/config_page1.h"
#include "screens/config_page2.h"
#include "screens/settings_links.h"
#include "shell/startup.h"

bool ConfigPage2Open() { return g_ConfigPage2 != nullptr; }

void ConfigPage1ApplyForQuit() {
  if (g_ConfigPage1 == nullptr) return;
  g_ConfigPage1->Apply();
  if (static_cast<int32_t>(g_ConfigPage1->m_fullScreen) == g_FullScreen) return;
  CloseSettingsScreen();
  const bool roomy = g_DesktopWidth > g_ScreenWidth && g_DesktopHeight > g_ScreenHeight;
  g_FullScreen = !roomy || g_FullScreen == 0 ? 1 : 0;
  SetOption(kOptFullScreen, g_FullScreen, g_FullScreenKeepAspect);
}
