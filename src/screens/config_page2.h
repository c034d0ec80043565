// ConfigPage2: settings screen 2 (game mode 23), sound and voices. The master, music, sound
// effect, voice effect, voice and music-under-voice sliders, a volume and a voice switch for each
// of five characters, switches for music, sound effects, voice effects, all voices, voice cut and
// the DirectSound use, a music test, a test voice per character, and the leaving buttons of
// screen 1.
//
// Moving a slider sets the playing buffer's volume at once, at most every 100 ms per slider
// family (times compared as signed differences, so the 32-bit wrap is harmless); Apply stores
// what changed. A changed DirectSound use is confirmed in a message box and, once confirmed,
// closing the screen ends the game (g_QuitAfterSettings, which a device reset leaves alone).
// Without the DirectSound path the volume sliders are inert and the character rows cannot be hit;
// without a device object (kind 1) music, sound effects and voices share one stream, so their
// switches exclude each other.
#pragma once
#include <cstdint>

#include "screens/config_tables.h"
#include "ui/panel.h"

constexpr int kPageCharacters = 5;

class ConfigPage2 : public Panel {
 public:
  ConfigPage2();
  ~ConfigPage2() override;

  // The live volumes of a slider being dragged.
  void OnMouseMove(int32_t px, int32_t py);
  int Click(int32_t px, int32_t py);
  void Apply();
  void SetDefaults();
  void Recreate();

  // Values at opening and now: music, sound effects and voice effects in hundreds of a
  // hundredth of a decibel (-30..0), voices, master and music-under-voice in percent.
  int32_t m_openMusic = 0, m_openVoice = 0, m_openSe = 0, m_openMaster = 0, m_openDown = 0,
          m_openVse = 0;
  int32_t m_music = 0, m_voice = 0, m_se = 0, m_master = 0, m_down = 0, m_vse = 0;
  uint8_t m_allSound = 0;
  uint8_t m_musicOff = 0;   // 0 on, 1 off
  int8_t m_allVoices = 0;   // 0 every voice on, 1 every voice off, -1 mixed
  uint8_t m_seOff = 0, m_vseOff = 0;
  uint8_t m_musicOffAtOpen = 0;
  uint8_t m_musicDown = 0, m_voiceCut = 0;
  uint32_t m_dsNoUse = 0;
  int32_t m_chars = kPageCharacters, m_firstChar = 0;
  int32_t m_voiceOff[kPageCharacters] = {};
  int32_t m_charVolume[kPageCharacters] = {};  // -30..0
  uint8_t m_testBgmNo = 255, m_testBgmLoops = 255;  // 255: no music test running
  int32_t m_deviceKind = 1;  // 3: the sound device object exists
  uint32_t m_moveGuard = 0;
  uint32_t m_nextVoice = 0, m_nextMusic = 0, m_nextSe = 0;  // clock times of the next update

 private:
  void Build();
  void SetControls();
  void MusicSwitch(int k);
  void SeSwitch(int k);
  void VseSwitch(int k);
  void CharacterSwitch(int row, int k);
  void AllVoicesFromSwitches();
  void MusicTest();
  void TestVoice(int row);
  void ConfirmDsNoUse();
  bool m_savable = false, m_loadable = false, m_quickLoadable = false;
  bool m_testing = false;
};

extern ConfigPage2* g_ConfigPage2;
// A confirmed change of the DirectSound use: the game ends when the settings screen closes.
extern uint8_t g_QuitAfterSettings;
