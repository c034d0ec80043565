// Recorders for the calls start-up, shutdown and the window procedure make into other subsystems,
// linked in their place in the shell's test programs, and a sound back-end that records what the
// sound layer asks of the device: each call is written to Calls() by name, with the few answers
// the tests steer. Include in one file per test program; Reset() installs the back-end.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "save/save_file.h"
#include "shell/menu_commands.h"
#include "shell/msg_box.h"
#include "shell/shutdown.h"
#include "platform/menu.h"
#include "platform/headless/window_headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/headless/headless.h"
#include "script/display_routines.h"
#include "script/picture_path.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/key_input.h"
#include "shell/mouse_input.h"
#include "shell/wndproc.h"
#include "text/waku_bar.h"
#include "ui/edit_box_links.h"
#include "sound/dir_snd.h"
#include "sound/dir_vsnd.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"

namespace rec {

struct State {
  std::vector<std::string> calls;
  bool engine = false;          // GfxExists
  bool create_engine = true;    // what GfxCreate makes
  int reset_failures = 0;       // GfxResetDevice fails this many more times
  int ds_state = 1;             // the device the sound set-up finds: 0 none, 1 usable, 2 no mixing
  std::string sound_at_gfx_delete;  // the sound objects left when the engine was deleted
  bool focus_edit = false;
  bool dialog_open = false;
  uint8_t busy_at_toggle = 0xFF;
  uint8_t busy_at_show = 0xFF;
  uint8_t guard_at_keyup = 0xFF;
  std::vector<std::string> msgbox_texts;  // MsgBox texts as passed (CP932)
  int32_t reason_at_render = -2;  // the wait reason of the last GfxRenderFrame
};

inline State& S() {
  static State s;
  return s;
}
inline void Note(const std::string& name) { S().calls.push_back(name); }

// Which sound objects exist: "channels 0 1 2, voice, device" with the absent ones left out.
inline std::string SoundObjects() {
  std::string s = "channels";
  for (int c = 0; c < 3; ++c) {
    if (g_SndChannel[c] != nullptr) s += " " + std::to_string(c);
  }
  if (g_VoicePlayer != nullptr) s += ", voice";
  if (g_SndDevice != nullptr) s += ", device";
  return s;
}

// The device as the tests choose it. Deleting the device deletes a real one that a test made.
class SoundRecorder final : public SoundBackend {
 public:
  bool CreateDevice(plat::AudioCaps* caps, int* driver_flag) override {
    Note("CreateSoundDevice");
    *caps = plat::AudioCaps{S().ds_state == 2 ? 0x000Fu : 0x0F0Fu, 100, 200000, 0};
    *driver_flag = 0;
    return S().ds_state != 0;
  }
  void DeleteDevice() override {
    Note("DeleteSoundDevice");
    delete g_SndDevice;
    g_SndDevice = nullptr;
  }
  void CreateVoicePlayer() override { Note("CreateVoicePlayer"); }
  bool HasChannel(int) override { return false; }
  void CreateChannel(int c) override { Note("CreateChannel:" + std::to_string(c)); }
  bool HasBuffer(int c) override { return c >= 0 && c < 3; }
  int Play(int c, const char*, int, int32_t) override {
    Note("Play:" + std::to_string(c));
    return 1;
  }
  int PlayVoice(int, uint32_t, int, int32_t) override {
    Note("PlayVoice");
    return 1;
  }
  void Stop(int c) override { Note("Stop:" + std::to_string(c)); }
  void SetPlaysLeft(int, int) override {}
  void SetVolume(int c, int32_t v) override { Note("SetVolume:" + std::to_string(c) + "," + std::to_string(v)); }
  int32_t GetVolume(int) override { return -10000; }
};

// Without an engine the background display routine only closes the message window: that step
// marks where start-up shows its first picture. Start-up installs the real close with the other
// links, so the marker goes in again when the screen layer is made, just before the picture.
inline void MarkFirstPicture() {
  g_DisplayRoutineLinks.close_message_window = [] {
    S().busy_at_show = g_Busy;
    Note("ScriptShowCg");
  };
}

inline void Reset() {
  S() = State();
  MarkFirstPicture();
  static SoundRecorder recorder;
  g_SoundBackend = &recorder;
  g_SoundSetupDone = 0;
}
inline int Count(const std::string& name) {
  int n = 0;
  for (const std::string& c : S().calls) n += c == name;
  return n;
}
inline int CountPrefix(const std::string& prefix) {
  int n = 0;
  for (const std::string& c : S().calls) n += c.rfind(prefix, 0) == 0;
  return n;
}
inline int IndexOf(const std::string& name) {
  for (size_t i = 0; i < S().calls.size(); ++i) {
    if (S().calls[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The headless platform, the menus, the recorders and the shell's own state back to the start:
// the common first step of the start-up, window-procedure and shutdown tests.
inline void ResetShell() {
  plat::headless::Reset();
  plat::headless::ResetWindow();
  plat::headless::ResetMessageBoxes();
  plat::ResetMenus();
  Reset();
  ResetShutdownState();
  ResetWindowState();
}

}  // namespace rec

bool GfxExists() { return rec::S().engine; }
bool GfxCreate(int, int) {
  rec::Note("GfxCreate");
  rec::S().engine = rec::S().create_engine;
  return rec::S().engine;
}
void GfxResetScene(const char* path) { rec::Note(std::string("GfxResetScene:") + path); }
bool GfxResetDevice(int mode) {
  rec::Note("GfxResetDevice:" + std::to_string(mode));
  if (rec::S().reset_failures > 0) {
    --rec::S().reset_failures;
    return false;
  }
  return true;
}
void GfxRenderFrame() {
  rec::Note("GfxRenderFrame");
  rec::S().reason_at_render = g_WaitReason;
}
void GfxSetActivePanelNone() { rec::Note("GfxSetActivePanelNone"); }
void GfxClearOverlay() { rec::Note("GfxClearOverlay"); }
void GfxDelete() {
  rec::Note("GfxDelete");
  rec::S().sound_at_gfx_delete = rec::SoundObjects();
  rec::S().engine = false;
}
void ScreenLayerCreate() {
  rec::Note("ScreenLayerCreate");
  rec::MarkFirstPicture();
}
void ScreenLayerDelete() { rec::Note("ScreenLayerDelete"); }
int IsClientVisible() { return 1; }
void Repaint() { rec::Note("Repaint"); }
bool MessageWindowOpen() { return false; }
void WakuBarRelayout() { rec::Note("WakuBarRelayout"); }
int MsgBox(const char* text, const char* caption, uint32_t type) {
  rec::Note("MsgBox");
  rec::S().msgbox_texts.push_back(text);
  return plat::MessageBox(text, caption, type);
}
bool MsgDlgOpen() { return rec::S().dialog_open; }
bool TextEntryOpen() { return false; }
bool PictureMenuOpen() { return false; }
bool ConfigPage2Open() { return false; }
void ConfigPage1ApplyForQuit() { rec::Note("ConfigPage1ApplyForQuit"); }
void DeleteOpenScreens() { rec::Note("DeleteOpenScreens"); }
void DeleteLateScreens() { rec::Note("DeleteLateScreens"); }
intptr_t OnCommand(uintptr_t wparam, intptr_t) {
  rec::Note("OnCommand:" + std::to_string(wparam & 0xFFFF));
  return 0;
}
void ToggleFullScreen() {
  rec::Note("ToggleFullScreen");
  rec::S().busy_at_toggle = g_Busy;
}
void PostClick() { rec::Note("PostClick"); }
void EnableMenuBar(int on) {
  rec::Note("EnableMenuBar:" + std::to_string(on));
  g_MenuBarEnabled = on;
}
void RemoveMenuBar() { rec::Note("RemoveMenuBar"); }
void OnKeyDown(uint32_t vk, uint32_t, uint32_t) { rec::Note("OnKeyDown:" + std::to_string(vk)); }
void OnKeyUp(uint32_t vk, uint32_t, uint32_t) {
  rec::Note("OnKeyUp:" + std::to_string(vk));
  rec::S().guard_at_keyup = g_ImeKeyGuard;
}
void OnMouseMove(uintptr_t, int, int) { rec::Note("OnMouseMove"); }
void OnLButtonDown(uintptr_t, int, int) { rec::Note("OnLButtonDown"); }
void OnLButtonUp(uintptr_t, int, int) { rec::Note("OnLButtonUp"); }
void OnLButtonDblClk(uintptr_t, int, int) { rec::Note("OnLButtonDblClk"); }
void OnRButtonDown(uintptr_t, int, int) { rec::Note("OnRButtonDown"); }
void OnRButtonUp(uintptr_t, int, int) { rec::Note("OnRButtonUp"); }
void OnMButtonUp(uintptr_t, int, int) { rec::Note("OnMButtonUp"); }
void OnMouseWheel(int keys, int delta, int x, int y) {
  rec::Note("OnMouseWheel:" + std::to_string(keys) + "," + std::to_string(delta) + "," + std::to_string(x) + "," +
            std::to_string(y));
}
bool FocusEditExists() { return rec::S().focus_edit; }
void EditBoxOnChar(uint8_t c) { rec::Note("EditBoxOnChar:" + std::to_string(c)); }
void EditBoxOnImeResult() { rec::Note("EditBoxOnImeResult"); }
void EditBoxOnImeComposition() { rec::Note("EditBoxOnImeComposition"); }
void EditBoxRefresh() { rec::Note("EditBoxRefresh"); }
void CloseSaveFile() { rec::Note("CloseSaveFile"); }
