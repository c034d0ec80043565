// The screens' part of the release of every open screen (shutdown, the title and save/load
// paths): each screen open is deleted and its pointer cleared. A message dialog whose modal loop
// runs is left to its driver, which deletes it when the loop has returned.
#include "graphics/gfx_engine.h"
#include "screens/extra_menu.h"
#include "screens/msg_dlg.h"
#include "screens/pic_menu.h"
#include "screens/save_load.h"
#include "screens/screens.h"
#include "screens/settings_links.h"
#include "screens/text_entry.h"
#include "screens/sel_panel.h"
#include "text/backlog_wnd.h"

bool MsgDlgOpen() { return g_MsgDlg != nullptr; }
bool PictureMenuOpen() { return g_PictMenu != nullptr; }
bool TextEntryOpen() { return g_EditDlg != nullptr; }

void DeleteOpenScreens() {
  DeleteSettingsScreens();
  DeleteSaveLoadScreens();
  DeleteExtrasMenus();
  if (g_SelPanel != nullptr) {
    if (g_Gfx != nullptr && g_Gfx->m_activePanel == g_SelPanel) g_Gfx->SetActivePanel(nullptr);
    delete g_SelPanel;
    g_SelPanel = nullptr;
  }
  DeleteBacklogWnd();
  DeletePictMenu();
  DeleteTextEntry();
  if (g_MsgDlg != nullptr && !g_MsgDlg->Running()) {
    if (g_Gfx != nullptr && g_Gfx->m_modalPanel == g_MsgDlg) g_Gfx->m_modalPanel = nullptr;
    delete g_MsgDlg;
    g_MsgDlg = nullptr;
  }
}
