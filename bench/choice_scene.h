// A frame of the choices' appearance over the scene of frame_scene.h, as the choice panel draws
// each frame of its effect: the scene's layers, the dimming backdrop "SelBase", the first two of
// three choices whole and the third squeezed half open. The panel's pictures are our own
// (gamekit's dialog pictures) in a folder of their own, removed afterwards.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "frame_scene.h"
#include "gamekit/dialog_pictures.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "screens/sel_panel.h"
#include "script/cmd_choice.h"
#include "ui/label_tables.h"
#include "ui/text_button.h"

namespace benchscene {

struct ChoiceScene {
  std::string home = plat::CurrentFolder();
  std::string folder;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<SelPanel> panel;

  ChoiceScene() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "benchchoiceXXXXXX").string();
    folder = mkdtemp(tmpl.data());
    std::filesystem::create_directories(folder + "/CG");
    gamekit::WriteDialogPictures(folder, kW, kH);
    plat::SetCurrentFolder(folder);
    plat::ClearDirectoryCache();
    g_InstCg = 1;
    std::snprintf(g_InstallDir, sizeof(g_InstallDir), "%s/", folder.c_str());
    scene = std::make_unique<Scene>();
    const char* texts[] = {"森の道を行く", "坂道を登る", "引き返す"};
    for (int i = 0; i < 3; ++i) {
      std::snprintf(g_ChoiceTexts[i], sizeof g_ChoiceTexts[i], "%s", plat::Utf8ToCp932(texts[i]).c_str());
    }
    g_ChoiceCount = 3;
    for (int i = 0; i < kChoiceLayoutWords; ++i) g_ChoiceLayout[i] = kInitialChoiceLayout[i];
    scene->engine->SetTextStyle(0, 24, 900, 0xFFFFFF, 0x404040);
    panel = std::make_unique<SelPanel>();
    panel->Show(1);
  }
  ~ChoiceScene() {
    panel.reset();
    scene.reset();
    plat::SetCurrentFolder(home);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  TextButton* Choice(int i) {
    ControlSlot* slot = panel->Slot(i);
    return slot != nullptr && slot->type == kTextButton ? static_cast<TextButton*>(slot->control) : nullptr;
  }
  // One frame of the effect, half-way through the third choice.
  void DrawFrame() {
    if (GfxEngine::BeginFrame() < 0) return;
    g_Gfx->DrawSceneLayers();
    panel->m_background.DrawIfVisible(g_Device);
    for (int j = 0; j < 2; ++j) {
      if (TextButton* b = Choice(j)) b->Draw(0);
    }
    if (TextButton* b = Choice(2)) b->DrawSqueezed(0, kChoiceEffectFrames / 2, kChoiceEffectFrames);
    g_Gfx->EndFrame();
  }
};

}  // namespace benchscene
