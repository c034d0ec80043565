// Shared set-up of the message tests: the interpreter fixture with a headless engine over a game
// folder holding the window pictures, the message state at its start values, the player's click
// as the mouse handler will make it, a recording sound back-end, and the real sound set-ups on
// the null device with a voice archive for the tests that hear the voice.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamekit/sound_writer.h"
#include "gamekit/voice_writer.h"
#include "gamekit/window_pictures.h"
#include "graphics/gfx_test_support.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/input.h"
#include "save/flags.h"
#include "save/options.h"
#include "battle/battle_rules.h"
#include "script/backlog_ring.h"
#include "script/cmd_screens.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "script/vars.h"
#include "script_fixture.h"
#include "shell/menu_strings.h"
#include "shell/startup.h"
#include "shell/input_state.h"
#include "shell/wndproc.h"
#include "sound/dir_vsnd.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"
#include "sound/sound_setup.h"
#include "sound/wave_out.h"

namespace msgtest {

// What the sound layer asks of the device, by name ("play0", "play1", "stop3", "voice").
class SoundRecorder : public SoundBackend {
 public:
  bool CreateDevice(plat::AudioCaps*, int*) override { return false; }
  void DeleteDevice() override {}
  void CreateVoicePlayer() override {}
  bool HasChannel(int) override { return true; }
  void CreateChannel(int) override {}
  bool HasBuffer(int) override { return true; }
  int Play(int c, const char*, int, int32_t) override {
    calls.push_back("play" + std::to_string(c));
    return 1;
  }
  int PlayVoice(int, uint32_t, int, int32_t) override {
    calls.push_back("voice");
    return 1;
  }
  void Stop(int c) override { calls.push_back("stop" + std::to_string(c)); }
  void SetPlaysLeft(int, int) override {}
  void SetVolume(int, int32_t) override {}
  int32_t GetVolume(int) override { return 0; }
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& c : calls) n += c == name;
    return n;
  }
  std::vector<std::string> calls;
};

inline SoundRecorder& Recorder() {
  static SoundRecorder r;
  return r;
}

// The speaker names of the tests: entry i is "N<i>", the variants "V50+<i>" and "V125+<i>".
inline std::vector<std::string>& NameTable() {
  static std::vector<std::string> names(kNameStrRoom);
  return names;
}

inline void ResetMessageState() {
  g_FontSize = 24;
  g_FontWeight = 400;
  g_FontKind = 0;
  g_MsgLineFlag = -1;
  g_MsgReadState = 0;
  g_ReadSkip = 0;
  g_ScriptSwitch143 = 1;
  g_SkipKeyHeld = 0;
  g_MsgVoiceNo = g_MsgVoiceId = g_MsgVoiceGroup = -1;
  g_MsgItemCount = g_MsgItemsDone = 0;
  g_PageTextBytes = 0;
  g_PageVoice = 0;
  g_Speaker = 0;
  for (uint32_t& s : g_SpeakerState) s = 0;
  g_MessageId = -1;
  g_MsgWindowOpen = 0;
  g_FreeLineX = g_FreeLineY = -1;
  g_PendingTextSpeed = -1;
  g_PendingNamePlate = 0;
  g_MsgFrameAlt = 0;
  for (int32_t& w : g_MsgFrameBackup) w = -1;
  g_ScriptWaiting = 0;
  g_Repainting = 0;
  g_ExtraMode = 0;
  ClearMsgLines();
  RewindClearRing();
  for (BacklogEntry& e : g_BacklogRing) e = BacklogEntry{};
  g_BacklogView = BacklogView{};
  std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
  for (uint32_t& v : g_VisitCounters) v = 0;
  g_OptKidoku = g_OptMidoku = g_OptSkipStop = g_OptAutoStop = 0;
  g_OptKColChg = 0;
  g_OptExHsInvMsg = 0;
  g_OptWindWallp = 3;
  g_OptWakuBtnLock = 0;
  g_OptSkipKey = plat::kVkControl;
  g_OptBgm = 1;
  g_OptVoice = 0;
  g_OptDsNoUse = 0;
  g_DsState = 1;
  g_SoundSetupDone = 1;
  g_VseVolumeFlag = 0;
  for (int32_t& off : g_VoiceGroupOff) off = 0;
  g_BgmNo = g_BgmLoops = g_BgmNoCopy = g_BgmParam = 0;
  g_VseNo = g_VseLoops = g_LoopVseNo = g_LoopVseParam = 0;
  g_SeNo = g_SeLoops = 0;
  g_VoicePlaying = 0;
  g_BgmFade = g_VseFade = Fade::kNone;
  g_TextSpeed = 0;
  g_AutoSpeed = 0;
  g_EffectSpeed = 100;
  g_TextColor = 0x00FFFFFF;
  g_ShadowColor = 0x00202020;
  g_ReadTextColor = 0x00808080;
  g_ReadShadowColor = 0x00101010;
  g_KColor = 0x0000FFFF;
  g_KShadowColor = 0x00000040;
  g_WindowActive = 1;
  g_RepaintState = 0;
  g_HoverBarState = 0;
  g_MsgWindowX = 0;
  g_MsgWindowY = 430;
  g_MsgWindowGeom[0] = 800;
  g_MsgWindowGeom[1] = 160;
  g_MsgWindowGeom[2] = 68;
  g_MsgWindowGeom[3] = 450;
  g_ClickOffsetX = 27 * 24 - (3 * 24 + 6) / 2 + 52;
  g_ClickOffsetY = 116;
  g_BattleFlag = 0;
  g_Quitting = 0;
  for (int i = 0; i < kNameStrRoom; ++i) g_NameStr[i] = nullptr;
  for (int i : {1, 2, 3, 5}) {
    NameTable()[i] = "N" + std::to_string(i);
    NameTable()[i + 50] = "V50+" + std::to_string(i);
    NameTable()[i + 125] = "V125+" + std::to_string(i);
    g_NameStr[i] = NameTable()[i].c_str();
    g_NameStr[i + 50] = NameTable()[i + 50].c_str();
    g_NameStr[i + 125] = NameTable()[i + 125].c_str();
  }
  NameTable()[19] = "N19";
  g_NameStr[19] = NameTable()[19].c_str();
  NameTable()[49] = "V49";
  NameTable()[50] = "V50";
  g_NameStr[49] = NameTable()[49].c_str();
  g_NameStr[50] = NameTable()[50].c_str();
  Recorder().calls.clear();
  g_SoundBackend = &Recorder();
}

// The mouse handler's part of a click: the running wait ends, the typing finishes at once, and
// the interpreter runs again when it is idle (it re-enters the waiting command).
inline intptr_t MessageTestWindowProc(plat::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  if (id == plat::msg::kLButtonUp) {
    g_InputInterrupt = kInterruptNow;
    if (g_EffectState == 21) g_EffectState = 22;
    if (g_Busy == 0) ScriptRun(9);
    return 0;
  }
  if (id == plat::msg::kTimer) {
    OnTimer();
    return 0;
  }
  return WndProc(w, id, wp, lp);
}

class MessageTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    plat::SetWindowProc(plat::kMainWindow, MessageTestWindowProc);
    ResetMessageState();
    // What start-up installs for the interpreter.
    g_ScriptRunLinks.is_skipping = &FastReadingBeyondSkip;
    g_ScriptRunLinks.clear_message_text = &ClearMessageText;
  }
  void TearDown() override {
    CloseSound();
    engine_.reset();
    g_Gfx = nullptr;
    ResetMessageState();
    if (!folder_.empty()) {
      plat::SetCurrentFolder(std::filesystem::temp_directory_path().string());
      std::filesystem::remove_all(folder_);
    }
    ScriptTest::TearDown();
  }

  // A headless engine over a game folder with the window pictures (frame 800 x 160).
  void MakeEngine() {
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    std::filesystem::create_directories(folder_ + "/CG");
    ASSERT_TRUE(gamekit::WriteWindowPictures(folder_, 3, 800, 160));
    ASSERT_TRUE(gamekit::WriteWindowPictures(folder_, 2, 800, 160));
    engine_ = gfxtest::MakeEngine();
    engine_->ResetTextPlanes();
    g_EffectSpeed = 100;
    g_FontSmooth = 1;
  }

  // "VOICE.LST" naming one archive with one clip of 1 s, whose offset is returned. The waveOut
  // players keep the list they read first for the process, so the archive has one place for the
  // whole program.
  uint32_t WriteVoice() {
    if (folder_.empty()) {
      folder_ = gfxtest::MakeGameFolder();
      gfxtest::SetGameGlobals(folder_);
    }
    // Its folder goes when the program ends.
    struct RemovedAtExit {
      std::filesystem::path dir;
      ~RemovedAtExit() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
      }
    };
    static const RemovedAtExit archive_dir{std::filesystem::temp_directory_path() /
                                           ("msgtest_voice_" + std::to_string(::getpid()))};
    static const std::string archive = [] {
      std::filesystem::create_directories(archive_dir.dir);
      return (archive_dir.dir / "v0.sud").string();
    }();
    const auto clip = gamekit::EncodeOgg(gamekit::Sine(44100, 1, 44100, 440, 6000), 44100, 1);
    std::vector<uint32_t> offsets;
    gamekit::WriteFileBytes(archive, gamekit::WriteVoiceArchive({clip}, 16, &offsets));
    const std::string list = gamekit::WriteVoiceList({archive});
    gamekit::WriteFileBytes(folder_ + "/VOICE.LST", std::vector<uint8_t>(list.begin(), list.end()));
    gamekit::WriteFormatTemplates(folder_);
    g_InstVoice1 = 1;
    return offsets[0];
  }

  // The sound set-up of start-up on the null device: 0 DirectSound with the voice player,
  // 1 DSNOUSE with three waveOut players, 2 one shared stream.
  void OpenSound(int kind) {
    ASSERT_TRUE(plat::OpenAudio());
    plat::StartAudioCapture();
    sound_open_ = true;
    if (kind == 0) {
      g_SoundBackend = DirectSoundBackend();
      g_InstVoice2 = 1;
      g_OptDsNoUse = 0;
      SoundSetup();
      g_OptDsNoUse = 0;
      ASSERT_EQ(g_DsState, 1);
      ASSERT_NE(g_VoicePlayer, nullptr);
    } else if (kind == 1) {
      g_OptDsNoUse = 1;
      SetupWavePlayers();
    } else {
      g_OptDsNoUse = 0;
      g_DsState = 0;
      g_WaveSe.Init(0);
    }
    g_SoundSetupDone = 1;
  }
  void CloseSound() {
    if (!sound_open_) return;
    sound_open_ = false;
    g_WaveSe.Close();
    g_WaveBgm.Close();
    g_WaveVoice.Close();
    if (g_VoicePlayer != nullptr) {
      g_VoicePlayer->Stop(0);
      delete g_VoicePlayer;
      g_VoicePlayer = nullptr;
    }
    if (g_SndDevice != nullptr && g_SoundBackend == DirectSoundBackend()) g_SoundBackend->DeleteDevice();
    g_SoundBackend = &Recorder();
    plat::StopAudioCapture();
    plat::CloseAudio();
  }

  // Lets virtual time pass with the window messages dispatched.
  static void Idle(uint32_t ms) {
    WaitTime(0, ms);
    WaitTime(1, 0);
  }

  std::string folder_;
  std::unique_ptr<GfxEngine> engine_;
  bool sound_open_ = false;
};

}  // namespace msgtest
