// Settings screen 2's sound: the music test, the test voices, and Apply with the confirmation of
// a changed DirectSound use.
#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "platform/input.h"
#include "save/options.h"
#include "screens/config_page2.h"
#include "script/interpreter.h"
#include "script/message_window.h"
#include "script/sound_commands.h"
#include "shell/msg_box.h"
#include "shell/utilities.h"
#include "shell/wndproc.h"
#include "sound/sound_control.h"
#include "sound/wave_out.h"

namespace {

constexpr int kTestMusic = 4;
constexpr uint8_t kNoTest = 255;
constexpr uint8_t kQuitLock = 255;
constexpr uint32_t kOkCancel = 1, kOk = 0;
constexpr int kAnswerOk = 1;

void SetBuffer(int channel, int32_t volume) {
  SoundBackend* be = g_SoundBackend;
  if (be != nullptr && be->HasBuffer(channel)) be->SetVolume(channel, volume);
}

// An out-of-range value becomes 0, not the nearest limit: -3500 against -3000..0 gives 0, which is
// full volume, or voice on for a switch.
int32_t Bounded(int32_t v, int32_t lo, int32_t hi) { return v < lo || v > hi ? 0 : v; }

}  // namespace

// Works as a toggle. With track 7 playing, the first click remembers 7 and its loop count and
// plays track 4; the second plays 7 again and clears the memory. Nothing happens if track 4 is
// already the current music.
void ConfigPage2::MusicTest() {
  SetBuffer(0, BufferVolume(g_ChannelVolume[0], g_MasterVolume));
  if (m_testBgmNo != kNoTest) {
    PlayBgm(m_testBgmNo, m_testBgmLoops, 0);
    m_testBgmNo = m_testBgmLoops = kNoTest;
    return;
  }
  if (g_BgmNo == kTestMusic) return;
  m_testBgmNo = static_cast<uint8_t>(g_BgmNo);
  m_testBgmLoops = static_cast<uint8_t>(g_BgmLoops);
  PlayBgm(kTestMusic, 255, 0);
}

// Plays one sample clip through one of three outputs: the voice wave player, the shared stream or
// the sound backend. m_testing refuses a nested call, and rows outside the page's characters are
// ignored.
void ConfigPage2::TestVoice(int row) {
  if (m_testing || row < 0 || row >= m_chars) return;
  m_testing = true;
  // Voices are enabled for the test whatever the switches say; Apply later sets g_OptVoice from
  // m_allVoices.
  g_OptVoice = 0;
  StopVoice();
  Random(3);  // drawn and not used: it moves the sequence on as the game always did
  const int index = (m_firstChar + row) * kSampleVoicesEach;
  // An entry no script command has set is no clip.
  if (index >= 0 && index < kSampleVoiceCount && g_SampleVoiceSet[index] != 0) {
    const int archive = static_cast<int>(g_SampleVoiceArchive[index]);
    const uint32_t offset = g_SampleVoiceOffset[index];
    if (g_OptDsNoUse != 0) {
      g_WaveVoice.OpenVoice(archive, offset);
      if (g_WaveVoice.Error() == 0 && g_WaveVoice.IsOpen()) {
        g_WaveVoice.Play(plat::kMainWindow, 1, 0);
        g_VoicePlaying = 1;
      }
    } else if (g_DsState != 1) {
      TakeSharedStream(SharedSound::kVoice);
      g_WaveSe.OpenVoice(archive, offset);
      if (g_WaveSe.Error() == 0 && g_WaveSe.IsOpen()) {
        g_SeLoops = 0;
        g_WaveSe.Play(plat::kMainWindow, 1, 0);
        g_VoicePlaying = 1;
      } else {
        // The stream was taken before the open, so a failed open has to report it closed.
        SharedStreamClosed();
      }
    } else if (SoundBackend* be = g_SoundBackend) {
      // Previews the lowered music with the page's own values, so slider positions not yet applied
      // are heard. At 100 percent there is nothing to lower.
      if (m_musicDown != 0 && m_down < 100 && be->HasBuffer(0)) {
        g_BgmDucked = 1;
        g_ChannelVolume[0] = m_music * 100;
        be->SetVolume(0, BufferVolume(ScaleVolume(m_music * 100, m_master), m_down));
      }
      // -10000 is DirectSound's minimum volume, which silences the voice effects during the test.
      if (be->HasBuffer(1)) be->SetVolume(1, -10000);
      // The old clip is stopped and its end notices are drained before the next clip starts.
      if (g_VoicePlaying != 0) {
        be->Stop(3);
        DrainVoiceEndNotices(0);
      }
      // Three volumes combine in turn: the character's, the voice percentage and the master. A
      // character slider at -6 enters as -600 hundredths.
      const int32_t volume = BufferVolume(ScaleVolume(m_charVolume[row] * 100, m_voice), m_master);
      if (be->PlayVoice(archive, offset, 1, volume) != 0) g_VoicePlaying = 1;
    }
  }
  // Catches up with the cursor's present position while m_testing is still set.
  int x = 0, y = 0;
  plat::GetCursorClientPos(&x, &y);
  OnMouseMove(x, y);
  m_testing = false;
}

// Ends any voice and music test first, then stores the settings. Slider volumes are compared with
// their opening values, because Click may already have changed the live ones.
void ConfigPage2::Apply() {
  StopVoice();
  if (m_testBgmNo != kNoTest) {
    PlayBgm(m_testBgmNo, m_testBgmLoops, 0);
    m_testBgmNo = m_testBgmLoops = kNoTest;
  }
  if (DirectSoundPath()) {
    if (m_master != m_openMaster) {
      g_MasterVolume = m_master;
      SetOption(kOptVolumeAll, m_master);
    }
    if (m_voice != m_openVoice) {
      g_ChannelVolume[3] = m_voice;
      SetOption(kOptVolumeVic, m_voice);
    }
    if (m_music != m_openMusic) {
      g_ChannelVolume[0] = m_music * 100;
      SetOption(kOptVolumeMus, g_ChannelVolume[0]);
    }
    if (m_se != m_openSe) {
      g_ChannelVolume[2] = m_se * 100;
      SetOption(kOptVolumeSnd, g_ChannelVolume[2]);
    }
    if (m_vse != m_openVse || m_vseOff != g_VseVolumeFlag) {
      g_VseVolumeFlag = m_vseOff;
      g_ChannelVolume[1] = m_vse * 100;
      SetOption(kOptVolumeVse, g_ChannelVolume[1], g_VseVolumeFlag);
    }
    if (m_down != m_openDown) {
      g_DuckPercent = m_down;
      SetOption(kOptVolumeDwn, m_down);
    }
    for (int i = 0; i < kPageCharacters; ++i) {
      // Here the live values can be compared directly, since the character sliders and switches
      // change only the page's copies.
      if (m_charVolume[i] * 100 == g_VoiceGroupVolume[i] && m_voiceOff[i] == g_VoiceGroupOff[i]) continue;
      g_VoiceGroupOff[i] = Bounded(m_voiceOff[i], 0, 1);
      g_VoiceGroupVolume[i] = Bounded(m_charVolume[i] * 100, -3000, 0);
      SetOption(kOptVolumeC01 + i, g_VoiceGroupOff[i], g_VoiceGroupVolume[i]);
    }
  }
  if (m_musicDown != g_OptMusicDown) {
    g_OptMusicDown = m_musicDown;
    SetOption(kOptMusicDown, g_OptMusicDown);
  }
  g_OptVoiceCut = m_voiceCut;
  SetOption(kOptVoiceCut, g_OptVoiceCut);
  g_OptVoice = m_allVoices;  // -1 while the characters differ; the options reader takes it
  SetOption(kOptVoice, g_OptVoice);
  if (g_OptVoice != 0) StopVoice();
  // Only a switch the player turned writes BGM: a CD-audio 0 stays as it is.
  if (m_musicOff != m_musicOffAtOpen) SetOption(kOptBgm, m_musicOff + 1);
  g_OptSe = m_seOff;
  SetOption(kOptSe, g_OptSe);
  g_OptAllSound = m_allSound;
  SetOption(kOptAllSound, g_OptAllSound);
  // VseSwitch has already updated the live flag, so the comparison above can miss a turned switch;
  // this write stores it regardless.
  g_VseVolumeFlag = m_vseOff;
  SetOption(kOptVolumeVse, g_ChannelVolume[1], g_VseVolumeFlag);
  // Asked after the other options are written, so cancelling affects only the DirectSound use.
  if (static_cast<int32_t>(m_dsNoUse) != g_OptDsNoUse) ConfirmDsNoUse();
  if (g_MsgWindowOpen != 0) RebuildMessageWindow();
}

// g_QuitAsking stays set while either box is open. Confirming stores the choice and sets
// g_QuitAfterSettings, which Click reads after Apply; cancelling leaves the live setting and its
// option line untouched.
void ConfigPage2::ConfirmDsNoUse() {
  g_QuitAsking = 1;
  const std::string ask = plat::Utf8ToCp932(
      "DirectSoundの使用を変更しました。\n変更を有効にするため、ゲームを終了します。\nよろしいですか？");
  if (MsgBox(ask.c_str(), "", kOkCancel) == kAnswerOk) {
    g_OptDsNoUse = static_cast<int32_t>(m_dsNoUse);
    g_OptDsNoUse2 = 1;
    SetOption(kOptDsNoUse, g_OptDsNoUse, 1);
    g_ScriptLock = kQuitLock;
    g_QuitAfterSettings = 1;
  } else {
    const std::string cancelled =
        plat::Utf8ToCp932("DirectSoundの使用の変更を取り消しました。\n設定は元のままです。");
    MsgBox(cancelled.c_str(), "", kOk);
  }
  g_QuitAsking = 0;
}
