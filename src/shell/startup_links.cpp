#include "shell/startup_links.h"

#include "battle/battle_panels.h"
#include "battle/battle_rules.h"
#include "graphics/color_effects.h"
#include "graphics/device_reset.h"
#include "graphics/gfx_engine.h"
#include "graphics/gfx_engine_pictures.h"
#include "graphics/text_layer.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "script/cmd_screens.h"
#include "script/display_routines.h"
#include "script/menu_items.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "screens/cg_next_wnd.h"
#include "screens/config_page1.h"
#include "screens/config_page2.h"
#include "screens/extra_menu.h"
#include "screens/settings_links.h"
#include "script/script_state.h"
#include "screens/msg_dlg.h"
#include "screens/sel_panel.h"
#include "screens/text_entry.h"
#include "screens/pic_menu.h"
#include "screens/save_load.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/menu_commands.h"
#include "shell/startup.h"
#include "sound/sound_control.h"
#include "sound/sound_rewind.h"
#include "text/backlog_wnd.h"
#include "text/msg_layer.h"
#include "text/waku_bar.h"
#include "ui/drop_list.h"
#include "ui/panel.h"

namespace {

// The interpreter's exit takes the speeds again from their option lines.
void ReloadTextSpeed() { g_TextSpeed = OptionValue(kOptSpeed); }
void ReloadAutoSpeed() { g_AutoSpeed = OptionValue(kOptASpeed); }

// The current text colours are the engine's text style.
void GetTextColours(uint32_t* text, uint32_t* shadow) {
  if (g_Gfx == nullptr) return;
  *text = g_Gfx->m_textStyle.colour;
  *shadow = g_Gfx->m_textStyle.shadowColour;
}
void SetTextColours(uint32_t text, uint32_t shadow) {
  if (g_Gfx == nullptr) return;
  g_Gfx->m_textStyle.colour = text;
  g_Gfx->m_textStyle.shadowColour = shadow;
}

void UploadTextPlanes() {
  if (g_Gfx != nullptr) g_Gfx->UploadTextPlanes();
}

int MsgWindowIsOpen() { return g_MsgWindowOpen; }
void ClearAndCloseMessageWindow() {
  ClearMessageText(1);
  CloseMessageWindow();
}
void ClearSkipKey() { g_SkipKeyHeld = 0; }

// What a device reset rebuilds of the screens in the tree (the others fill their own entries).
void InstallDeviceResetLinks() {
  g_DeviceResetLinks.release_panel = [](Panel* panel) { panel->ReleaseControls(); };
  g_DeviceResetLinks.bar_release_controls = [](WakuBar* bar) { bar->ReleaseControls(); };
  g_DeviceResetLinks.bar_recreate = [](WakuBar* bar) { bar->Recreate(); };
  g_ScreenResets[static_cast<int>(ResetScreen::kSettings1)] = {
      [] { return static_cast<Panel*>(g_ConfigPage1); }, nullptr, [] { g_ConfigPage1->Recreate(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kSettings2)] = {
      [] { return static_cast<Panel*>(g_ConfigPage2); }, nullptr, [] { g_ConfigPage2->Recreate(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kChoicePanel)] = {
      [] { return static_cast<Panel*>(g_SelPanel); }, nullptr, [] { g_SelPanel->Recreate(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kPictureMenu)] = {
      [] { return static_cast<Panel*>(g_PictMenu); }, nullptr, [] { g_PictMenu->Recreate(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kGallery)] = {
      [] { return static_cast<Panel*>(g_CgMenu); }, nullptr, [] { g_CgMenu->Recreate(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kSceneReplay)] = {
      [] { return static_cast<Panel*>(g_SceneMenu); }, nullptr, [] { g_SceneMenu->Layout(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kMusicRoom)] = {
      [] { return static_cast<Panel*>(g_BgmMenu); }, nullptr, [] { g_BgmMenu->Layout(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kViewerButtons)] = {
      [] { return static_cast<Panel*>(g_CgNextWnd); }, nullptr, [] { g_CgNextWnd->Recreate(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kMessageBox)] = {
      [] { return static_cast<Panel*>(g_MsgDlg); }, nullptr, [] { g_MsgDlg->Recreate(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kDropList)] = {
      [] { return static_cast<Panel*>(g_DropList); }, nullptr, [] { g_DropList->Layout(); }};
  g_ScreenResets[static_cast<int>(ResetScreen::kBacklog)] = {
      [] { return static_cast<Panel*>(g_BacklogWnd); }, nullptr, [] {
        g_BacklogWnd->Recreate();
        BacklogDrawPage(g_BacklogView.top, 0);
      }};
}

}  // namespace

void InstallStartupLinks() {
  g_ShellLinks.startup_stage2 = &StartupSecondStage;
  g_ShellLinks.sound_tick = &SoundTick;
  g_ShellLinks.return_to_title = &ReturnToTitle;  // the idle timeout, and a return left pending
  InstallMsgLayerLinks();  // the frame's, the timer's and the dimming's calls into the layer
  InstallPanelLinks();     // the frame's panel drawing and rectangles
  InstallDropListLinks();  // the combo box's list: its drawing and its clicks in mode 28
  InstallSettingsLinks();  // the settings screens' clicks, moves and closing in modes 22, 23
  InstallExtrasLinks();    // the extras menus' clicks, moves and page changes in modes 4, 5, 7
  InstallPictMenuLinks();  // the picture menu's clicks, moves and digit keys in mode 8
  InstallCgNextWndLinks(); // the picture-viewer buttons' clicks and moves in mode 27
  InstallTextLayerLinks(); // the frame's screen layer
  InstallBacklogLinks();   // the backlog screen's input in mode 25
  InstallBattlePanelLinks();  // the HP bar and the action panel
  InstallDeviceResetLinks();
  InstallMsgDlgLinks();    // mode 26: the message dialog's clicks, the modal panel's hover
  InstallSelPanelLinks();  // modes 10 and 11: the choice panel
  InstallSaveFlow();          // closing the save and load screens, the load's tear-down
  InstallSaveLoadLinks();     // the save and load screens in modes 1 and 16, their device reset
  InstallTextEntryLinks();    // mode 17: the text-entry dialog's mouse and keys, its reset
  g_ScriptRunLinks.stop_pending_sounds = &StopPendingSounds;
  g_ScriptRunLinks.update_menu_items = &UpdateMenuItems;
  g_ScriptRunLinks.reload_text_speed = &ReloadTextSpeed;
  g_ScriptRunLinks.reload_auto_speed = &ReloadAutoSpeed;
  g_ScriptRunLinks.get_text_colors = &GetTextColours;
  g_ScriptRunLinks.set_text_colors = &SetTextColours;
  g_ScriptRunLinks.clear_message_text = &ClearMessageText;
  g_ScriptRunLinks.is_skipping = &FastReadingBeyondSkip;
  g_DisplayRoutineLinks.close_message_window = &CloseMessageWindow;
  g_FrameLinks.show_speaker_name = &ShowSpeakerName;
  g_DimLinks.msg_window_open = &MsgWindowIsOpen;
  g_BattleLinks.close_message_window = &ClearAndCloseMessageWindow;
  g_BattleLinks.sync_sound_after_skip = &SyncSoundAfterSkip;
  g_BattleLinks.clear_skip_key = &ClearSkipKey;
  g_BattleLinks.silence_for_skip = &SilenceForSkip;
  g_RewindLinks.capture_pictures = &CaptureScenePictures;
  g_RewindLinks.capture_effects = &CaptureColorEffects;
  g_RewindLinks.capture_sounds = &CaptureSoundPairs;
  g_BattleLinks.render_frame = &GfxRenderFrame;
  g_BattleLinks.upload_text_planes = &UploadTextPlanes;
  g_InputLinks.check_save_file = &CheckSaveFile;
  g_InputLinks.music_room_restore_setting = &RestoreMusicRoomSetting;
}
