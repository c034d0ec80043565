// Settings screen 2: building the page, the live volumes, clicks, switches and defaults (Apply,
// the music test and the test voices are in config_page2_sound.cpp).
#include "screens/config_page2.h"

#include <algorithm>

#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "platform/queue.h"
#include "save/options.h"
#include "screens/settings_common.h"
#include "script/picture_path.h"
#include "shell/game_state.h"
#include "shell/input_links.h"
#include "shell/input_state.h"
#include "shell/menu_resources.h"
#include "shell/utilities.h"
#include "sound/snd_device.h"
#include "sound/sound_control.h"

ConfigPage2* g_ConfigPage2 = nullptr;
uint8_t g_QuitAfterSettings = 0;

namespace {

// Control indexes.
constexpr int kMaster = 0, kMusicSlider = 1, kSeSlider = 2, kVoiceSlider = 3, kVseSlider = 4,
              kDownSlider = 5, kMusicOn = 6, kSeOn = 8, kAllVoicesOn = 10, kVseOn = 12,
              kVoiceCut0 = 14, kDsNoUse0 = 16, kCharSlider0 = 18, kCharRows = 7, kCharOn0 = 25,
              kTestVoice0 = 40, kSave = 55, kTab2 = 59;
constexpr uint32_t kUpdateMs = 100;

// Callers add the result to a control index, so any nonzero value has to become exactly 1 to land
// on the second control of a pair.
int32_t Bit(int32_t v) { return v != 0 ? 1 : 0; }

// A deadline equal to now counts as reached. Across the wrap, deadline 0x10 and now 0xFFFFFFF0
// differ by 32, so the deadline is still ahead.
bool Later(uint32_t deadline, uint32_t now) { return static_cast<int32_t>(deadline - now) > 0; }

// Takes a finished buffer volume, not a slider position, and does nothing when there is no backend
// or the channel has no buffer.
void SetBuffer(int channel, int32_t volume) {
  SoundBackend* be = g_SoundBackend;
  if (be != nullptr && be->HasBuffer(channel)) be->SetVolume(channel, volume);
}

bool MusicRoomOpen() {
  return g_InputLinks.music_room_open != nullptr && g_InputLinks.music_room_open();
}

}  // namespace

// The mode is saved before it is overwritten because the usable save buttons depend on the mode
// the page was opened from, and the destructor puts that mode back.
ConfigPage2::ConfigPage2() {
  g_GameModeSaved = g_GameMode;
  g_GameMode = GameMode::kSettings2;
  const SaveButtons usable = UsableSaveButtons(g_GameModeSaved);
  m_savable = usable.save;
  m_loadable = usable.load;
  m_quickLoadable = usable.quickLoad;
  m_master = g_MasterVolume;
  // Live music and effect volumes are in hundredths and the sliders in whole steps, so -900
  // becomes -9. The master and voice volumes are percentages and are copied unscaled.
  m_music = g_ChannelVolume[0] / 100;
  m_se = g_ChannelVolume[2] / 100;
  m_vse = g_ChannelVolume[1] / 100;
  m_voice = g_ChannelVolume[3];
  m_down = g_DuckPercent;
  m_musicDown = static_cast<uint8_t>(g_OptMusicDown);
  // Click writes several live volumes at once, so Apply could not detect those changes by
  // comparing with the globals. It compares with these opening copies instead.
  m_openMaster = m_master;
  m_openMusic = m_music;
  m_openSe = m_se;
  m_openVse = m_vse;
  m_openVoice = m_voice;
  m_openDown = m_down;
  for (int i = 0; i < kPageCharacters; ++i) {
    m_charVolume[i] = g_VoiceGroupVolume[i] / 100;
    m_voiceOff[i] = g_VoiceGroupOff[i];
  }
  m_dsNoUse = static_cast<uint32_t>(g_OptDsNoUse);
  m_allSound = static_cast<uint8_t>(g_OptAllSound);
  // BGM 0 (CD audio) plays music too: only 2 is off.
  m_musicOff = g_OptBgm == 2 ? 1 : 0;
  m_musicOffAtOpen = m_musicOff;
  m_seOff = static_cast<uint8_t>(Bit(g_OptSe));
  m_vseOff = static_cast<uint8_t>(Bit(g_VseVolumeFlag));
  m_voiceCut = static_cast<uint8_t>(Bit(g_OptVoiceCut));
  m_deviceKind = g_SndDevice != nullptr ? 3 : 1;
  // Deadlines equal to the current time count as reached, so the first slider movement takes
  // effect without waiting.
  const uint32_t now = plat::NowMs();
  m_nextVoice = m_nextMusic = m_nextSe = now;
  // Needs m_voiceOff filled, and must come before SetControls, which shows the m_allVoices value
  // computed here.
  AllVoicesFromSwitches();
  Build();
  SetControls();
}

ConfigPage2::~ConfigPage2() { g_GameMode = g_GameModeSaved; }

// Works on local copies of the tables, so entries can be blanked for the current state while the
// shared tables stay whole for the next Build. Without graphics it returns before creating
// controls.
void ConfigPage2::Build() {
  if (g_Gfx == nullptr) return;
  char path[kCgPathSize];
  CgPathOrEmpty(path, "MENUS_2");
  LoadBackground(path, 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
  Show(1);
  GreySaveButtons(*this, m_savable, m_loadable, m_quickLoadable);
  ControlRect rects[kConfig2Controls];
  ControlImageRect pictures[kConfig2Controls];
  uint32_t types[kConfig2Controls];
  std::copy(g_Config2Tables.rects, g_Config2Tables.rects + kConfig2Controls, rects);
  std::copy(g_Config2Tables.pictures, g_Config2Tables.pictures + kConfig2Controls, pictures);
  std::copy(g_Config2Tables.types, g_Config2Tables.types + kConfig2Controls, types);
  if (!m_savable) rects[kSave] = {};
  if (!m_loadable) rects[kSave + 1] = {};
  if (!m_quickLoadable) rects[kSave + 2] = {};
  CgPathOrEmpty(path, "MENUS_2B");
  if (MusicRoomOpen()) {
    // The music room owns the music: its switch shows on and cannot be hit.
    rects[kMusicOn] = {};
    rects[kMusicOn + 1] = {};
    // The emptied control loses its picture further down, so the on look is cut from the sheet at
    // x 160 and drawn as a decoration instead.
    const BlitRect on{220, 120, 44, 20, 160, 0};
    BlitDecorations(path, &on, 1);
  }
  // Entries are blanked, not removed, because Click finds the group and row from the control's
  // index and a shift would misdirect it.
  auto noSize = [&](int i) {
    rects[i] = {};
    pictures[i] = {};
  };
  if (DirectSoundPath()) {
    // The layout has seven character rows but the page uses five. For row 5 this blanks switches
    // 35 and 36 and test button 45; SetControls switches off its slider.
    for (int r = kPageCharacters; r < kCharRows; ++r) {
      noSize(kCharOn0 + 2 * r);
      noSize(kCharOn0 + 2 * r + 1);
      noSize(kTestVoice0 + r);
    }
  } else {
    // The volumes cannot be set on this path: the sliders absorb clicks and nothing more.
    for (int i = kMaster; i <= kVseSlider; ++i) types[i] = kInertRegion;
    // All seven rows lose their switches and test buttons here, while their sliders keep their
    // place as inert regions.
    for (int r = 0; r < kCharRows; ++r) {
      types[kCharSlider0 + r] = kInertRegion;
      noSize(kCharOn0 + 2 * r);
      noSize(kCharOn0 + 2 * r + 1);
      noSize(kTestVoice0 + r);
    }
  }
  // Catches the save and load buttons emptied above, so that no control keeps a picture without an
  // area.
  for (int i = 0; i < kConfig2Controls; ++i) {
    if (rects[i].w == 0 || rects[i].h == 0) pictures[i] = {};
  }
  CreateControls(path, kConfig2Controls, rects, pictures, types, kConfig2Groups, g_Config2Tables.groups);
}

// Copies the page's members into the controls. A switch is a pair of neighbouring controls and the
// stored 0 or 1 picks which one is set: m_seOff 1 sets control 9, not 8.
void ConfigPage2::SetControls() {
  const struct {
    int i;
    int32_t min, max, value;
  } sliders[] = {{kMaster, 0, 100, m_master},     {kMusicSlider, -30, 0, m_music},
                 {kSeSlider, -30, 0, m_se},       {kVoiceSlider, 0, 100, m_voice},
                 {kVseSlider, -30, 0, m_vse},     {kDownSlider, 0, 100, m_down}};
  for (const auto& s : sliders) {
    SetControlRange(s.i, s.min, s.max);
    SetControlValue(s.i, s.value);
  }
  for (int r = 0; r < kCharRows; ++r) {
    if (r < kPageCharacters) {
      SetControlRange(kCharSlider0 + r, -30, 0);
      SetControlValue(kCharSlider0 + r, m_charVolume[r]);
      SetControlValue(kCharOn0 + 2 * r + Bit(m_voiceOff[r]), 1);
    } else {
      SetControlRange(kCharSlider0 + r, -1, -1);  // unused rows: switched off
    }
  }
  SetControlValue(kDsNoUse0 + Bit(static_cast<int32_t>(m_dsNoUse)), 1);
  SetControlValue(kMusicOn + m_musicOff, 1);
  // In the mixed state neither control of the all-voices pair is set.
  if (m_allVoices >= 0) SetControlValue(kAllVoicesOn + m_allVoices, 1);
  SetControlValue(kSeOn + m_seOff, 1);
  SetControlValue(kVseOn + m_vseOff, 1);
  SetControlValue(kVoiceCut0 + m_voiceCut, 1);
  SetControlValue(kTab2, 1);
}

// Sums the voice-off switches: with five characters, 0 gives 0, 5 gives 1 and 3 gives -1. The loop
// also stops at kPageCharacters, so m_chars above that could never yield 1.
void ConfigPage2::AllVoicesFromSwitches() {
  int sum = 0;
  for (int i = 0; i < m_chars && i < kPageCharacters; ++i) sum += Bit(m_voiceOff[i]);
  m_allVoices = static_cast<int8_t>(sum == 0 ? 0 : sum == m_chars ? 1 : -1);
}

// Makes a dragged slider audible by updating the page's copy and the playing buffer; the live
// volume globals wait for Click. The guard drops a move that arrives while another is being
// handled.
void ConfigPage2::OnMouseMove(int32_t px, int32_t py) {
  if (m_moveGuard != 0) return;
  m_moveGuard = 1;
  const int i = Hover(px, py);
  const ControlSlot* slot = Slot(i);
  // Inert sliders fail the type test. The music-under-voice slider lies outside the range and is
  // taken only on Click.
  if (i >= kMaster && i <= kVseSlider && slot != nullptr && slot->type == kSlider) {
    const int32_t v = slot->value;
    const uint32_t now = plat::NowMs();
    switch (i) {
      case kMaster:
        // The master waits for all three deadlines and then moves them together. After a music
        // update at 1000, a master move at 1050 is skipped and one at 1100 is taken.
        if (!Later(m_nextVoice, now) && !Later(m_nextMusic, now) && !Later(m_nextSe, now)) {
          m_nextVoice = m_nextMusic = m_nextSe = now + kUpdateMs;
          if (v != m_master) {
            m_master = v;
            SetBuffer(0, BufferVolume(m_music * 100, m_master));
            SetBuffer(2, BufferVolume(m_se * 100, m_master));
          }
        }
        break;
      case kMusicSlider:
        if (!Later(m_nextMusic, now) && v != m_music) {
          m_nextMusic = now + kUpdateMs;
          m_music = v;
          SetBuffer(0, BufferVolume(v * 100, m_master));
        }
        break;
      case kSeSlider:
      case kVseSlider:
        // Both effect sliders share one deadline. They differ in the member they change and the
        // channel they set: 2 for sound effects, 1 for voice effects.
        if (!Later(m_nextSe, now) && v != (i == kSeSlider ? m_se : m_vse)) {
          m_nextSe = now + kUpdateMs;
          (i == kSeSlider ? m_se : m_vse) = v;
          SetBuffer(i == kSeSlider ? 2 : 1, BufferVolume(v * 100, m_master));
        }
        break;
      case kVoiceSlider:
        // No buffer is set here; the new value is heard with the next test voice.
        if (!Later(m_nextVoice, now) && v != m_voice) {
          m_nextVoice = now + kUpdateMs;
          m_voice = v;
        }
        break;
      default:
        break;
    }
  }
  m_moveGuard = 0;
}

// Panel::Click yields the control index, GroupOf its group and the position k within it. Volume
// clicks mostly update the page's copy and the live value, leaving the option lines to Apply.
// Every nonzero result is preceded by Apply, so leaving the page stores the edits.
int ConfigPage2::Click(int32_t px, int32_t py) {
  const int i = Panel::Click(px, py);
  if (i < 0) return 0;
  int k = 0;
  const int group = GroupOf(g_Config2Tables, i, &k);
  const int32_t v = GetControlValue(i);
  int result = 0;
  switch (group) {
    case 0:
      g_MasterVolume = m_master = v;
      SetBuffer(0, BufferVolume(m_music * 100, m_master));
      SetBuffer(2, BufferVolume(m_se * 100, m_master));
      break;
    case 1:
      m_music = v;
      g_ChannelVolume[0] = v * 100;
      SetBuffer(0, BufferVolume(v * 100, m_master));
      break;
    case 2:
      m_se = v;
      g_ChannelVolume[2] = v * 100;
      SetBuffer(2, BufferVolume(v * 100, m_master));
      break;
    // Unlike the music and effect volumes, the live voice volume stays unchanged until Apply.
    case 3: m_voice = v; break;
    case 4:
      m_vse = v;
      g_ChannelVolume[1] = v * 100;
      SetBuffer(1, BufferVolume(v * 100, m_master));
      break;
    case 5: g_DuckPercent = m_down = v; break;
    case 6: MusicSwitch(k); break;
    case 7: SeSwitch(k); break;
    case 8:
      m_allVoices = static_cast<int8_t>(k);
      // The choice is copied to each character's switch: k 1 for row 2 sets control 25 + 4 + 1 =
      // 30.
      for (int r = 0; r < kPageCharacters; ++r) {
        m_voiceOff[r] = k;
        SetControlValue(kCharOn0 + 2 * r + k, 1);
      }
      break;
    case 9: VseSwitch(k); break;
    case 10: m_voiceCut = static_cast<uint8_t>(k); break;
    case 11: m_dsNoUse = static_cast<uint32_t>(k); break;
    case 26: MusicTest(); break;
    case 34: break;
    case 35: plat::PostMessage(plat::kMainWindow, plat::msg::kCommand, kCmdHelp, 0); break;
    case 36: Apply(); result = -3; break;
    case 37:
      Apply();
      // Tested after Apply, because Apply may ask about the DirectSound use and set this flag.
      // Otherwise the quit command is posted and the page stays open for now.
      if (g_QuitAfterSettings != 0) {
        result = 1;  // closing ends the game
      } else {
        plat::PostMessage(plat::kMainWindow, plat::msg::kCommand, kCmdQuit, 0);
      }
      break;
    case 38: Apply(); result = -2; break;
    case 39: Apply(); result = -4; break;
    case 40: Apply(); result = -5; break;
    case 41:
      // Position 1 is this page's own tab, so clicking it changes nothing.
      if (k == 0) {
        Apply();
        result = -1;
      }
      break;
    case 42: SetDefaults(); break;
    case 43: Apply(); result = 1; break;
    default:
      // Three runs of seven groups map to character rows: group 14 is the volume of row 2, group
      // 21 its switch and group 29 its test voice. CharacterSwitch and TestVoice check the row
      // themselves.
      if (group >= 12 && group <= 18) {
        if (group - 12 < kPageCharacters) m_charVolume[group - 12] = v;
      } else if (group >= 19 && group <= 25) {
        CharacterSwitch(group - 19, k);
      } else if (group >= 27 && group <= 33) {
        TestVoice(group - 27);
      }
      break;
  }
  if (result == 0) RenderFocused(*this);
  return result;
}

// Takes effect at once through g_OptBgm and PlayBgm; the option line is written by Apply. When
// switching off, track 0 is requested before g_OptBgm becomes 2.
void ConfigPage2::MusicSwitch(int k) {
  m_musicOff = static_cast<uint8_t>(k);
  if (k != 0) {
    PlayBgm(0, 0, 0);
    g_OptBgm = 2;
    return;
  }
  // With one shared stream, music on means sound effects off; the change stays in the page's copy
  // until Apply.
  if (m_deviceKind == 1 && m_seOff == 0) {
    m_seOff = 1;
    SetControlValue(kSeOn + 1, 1);
  }
  // The track starts again as the current one, under music on.
  const int32_t no = g_BgmNo, loops = g_BgmLoops;
  // Track and loop count are held in locals because both globals are cleared before the call and
  // written back after it.
  g_BgmNo = 0;
  g_BgmLoops = 0;
  g_OptBgm = 1;
  PlayBgm(no, loops, 0);
  g_BgmNo = no;
  g_BgmLoops = loops;
}

void ConfigPage2::SeSwitch(int k) {
  m_seOff = static_cast<uint8_t>(k);
  if (k != 0) return;
  if (g_InstCg != 0 && g_InstSnd == 0 && g_InstVoice1 != 0 && g_InstVoice2 == 0) m_allVoices = 1;
  if (m_deviceKind == 1 && m_musicOff == 0) {
    m_musicOff = 1;
    SetControlValue(kMusicOn + 1, 1);
  }
}

// Sets the live flag immediately, so the change is heard before Apply. Switching on clears the
// loop's number and parameter, replays it and writes them back, as MusicSwitch does for the track.
void ConfigPage2::VseSwitch(int k) {
  m_vseOff = static_cast<uint8_t>(k);
  g_VseVolumeFlag = k;
  if (k != 0) {
    PlayVoiceSe(0, 0, 0);
    return;
  }
  const int32_t no = g_LoopVseNo, param = g_LoopVseParam;
  g_LoopVseNo = 0;
  g_LoopVseParam = 0;
  PlayVoiceSe(no, param, 0);
  g_LoopVseNo = no;
  g_LoopVseParam = param;
}

void ConfigPage2::CharacterSwitch(int row, int k) {
  if (row >= kPageCharacters) return;
  m_voiceOff[row] = k;
  if (k == 0 && g_DsState != 1 && g_OptDsNoUse == 0) {
    // The one stream cannot play music beside the voices.
    m_musicOff = 1;
    SetControlValue(kMusicOn + 1, 1);
    if (m_deviceKind == 1) {
      m_seOff = 1;
      SetControlValue(kSeOn + 1, 1);
    }
  }
  // The all-voices pair is touched only when the summary changes. Turning one voice off from all
  // on moves it from 0 to -1 and clears both controls; turning a second off leaves it at -1.
  const int8_t before = m_allVoices;
  AllVoicesFromSwitches();
  if (m_allVoices == before) return;
  if (m_allVoices < 0) {
    SetControlValue(kAllVoicesOn, -1);
    SetControlValue(kAllVoicesOn + 1, -1);
  } else {
    SetControlValue(kAllVoicesOn + m_allVoices, 1);
  }
}

// Changes the page and the live volumes at once; the option lines wait for Apply, which compares
// with the opening values. The DirectSound use is left as it is, so defaults alone never raise its
// confirmation.
void ConfigPage2::SetDefaults() {
  m_music = -9;
  m_voice = 100;
  m_se = -6;
  m_vse = -9;
  m_master = 80;
  m_down = 70;
  m_musicDown = 1;
  g_ChannelVolume[0] = m_music * 100;
  g_ChannelVolume[3] = m_voice;
  g_ChannelVolume[2] = m_se * 100;
  g_ChannelVolume[1] = m_vse * 100;
  g_MasterVolume = m_master;
  g_DuckPercent = m_down;
  SetBuffer(0, BufferVolume(g_ChannelVolume[0], g_MasterVolume));
  // Without this path the sliders are inert, so neither they nor the character settings are moved.
  if (DirectSoundPath()) {
    const struct {
      int i;
      int32_t v;
    } sliders[] = {{kMaster, m_master}, {kMusicSlider, m_music}, {kSeSlider, m_se},
                   {kVoiceSlider, m_voice}, {kVseSlider, m_vse}, {kDownSlider, m_down}};
    for (const auto& s : sliders) SetControlValue(s.i, s.v);
    for (int r = 0; r < kPageCharacters; ++r) {
      m_voiceOff[r] = 0;
      m_charVolume[r] = 0;
      SetControlValue(kCharOn0 + 2 * r, 1);
      SetControlValue(kCharSlider0 + r, 0);
    }
  }
  // MusicSwitch restarts the track, so it is called only when music was off and a playing track is
  // not interrupted.
  if (m_musicOff != 0) {
    MusicSwitch(0);
    SetControlValue(kMusicOn, 1);
  }
  m_musicOff = 0;
  g_OptBgm = 1;
  m_allVoices = 0;
  m_seOff = 0;
  m_vseOff = 0;
  m_voiceCut = 1;
  SetControlValue(kAllVoicesOn, 1);
  SetControlValue(kSeOn, 1);
  SetControlValue(kVseOn, 1);
  SetControlValue(kVoiceCut0 + 1, 1);
}

// Rebuilds from the members, not from the live settings, so edits not yet applied survive.
void ConfigPage2::Recreate() {
  Build();
  SetControls();
}
