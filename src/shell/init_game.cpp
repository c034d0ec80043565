/*
 * Puts the game's globals at their start values, loads the scenario file and copies the play
 * settings from the option lines. InitGame runs the steps in order: the resets, then
 * ReadScenarioFile, and after a successful read the settings, the fades and the gallery.
 * ReadScenarioFile and FreeScenarioBuffer share g_ScenarioBuf and g_ScenarioSize, and each calls
 * ScriptSetImage so that the interpreter's image follows the buffer.
 */
#include "shell/init_game.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "save/options.h"
#include "save/save_file.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/cmd_settings.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "script/vars.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_strings.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/utilities.h"
#include "sound/sound_control.h"

uint8_t* g_ScenarioBuf = nullptr;
uint32_t g_ScenarioSize = 0;

namespace {

// The text arrives as UTF-8 and is converted to code page 932 for the box, while g_Title is passed
// on unconverted; a null title gives an empty caption.
void ShowSystemBox(const char* utf8) {
  plat::MessageBox(plat::Utf8ToCp932(utf8).c_str(), g_Title != nullptr ? g_Title : "", plat::kMbOk);
}

// Has to run after InitGame's resets, because it replaces the 1s they put in g_TextSpeed and
// g_AutoSpeed. With g_InstCg 1 but g_InstVoice1 and g_InstVoice2 both 0, g_OptVoice ends as 1
// whatever its option line says.
void TakePlaySettings() {
  g_OptVoice = OptionValue(kOptVoice);
  g_OptBgm = OptionValue(kOptBgm);
  g_OptSe = OptionValue(kOptSe);
  g_TextSpeed = OptionValue(kOptSpeed);
  g_AutoSpeed = OptionValue(kOptASpeed);
  g_FontSmooth = OptionValue(kOptFontSmth);
  g_FontShadow = OptionValue(kOptFontShadow);
  g_EffectSpeed = OptionValue(kOptOverlap);
  g_OptEffect = OptionValue(kOptEffect);
  g_OptSkipType = OptionValue(kOptSkipType);
  g_SaveLoadLayout = OptionValue(kOptSaveLoadD, 0);
  g_SaveLoadLayout2 = OptionValue(kOptSaveLoadD, 1);
  g_SaveBank = OptionValue(kOptSaveLoadBp, 0);
  g_SaveBank2 = OptionValue(kOptSaveLoadBp, 1);
  g_OptKidoku = OptionValue(kOptKidoku);
  g_OptMidoku = OptionValue(kOptMidoku);
  g_OptSkipKey = OptionValue(kOptSkipKey);
  g_OptNoMovie = OptionValue(kOptNoMovie);
  g_OptDxShow = OptionValue(kOptDxShow);
  // Voices need the voice data installed: CG and VOICE1 together, or VOICE2.
  if (!((g_InstCg == 1 && g_InstVoice1 == 1) || g_InstVoice2 == 1)) g_OptVoice = 1;
}

}  // namespace

bool ReadScenarioFile() {
  // The two parts are joined with nothing between them, so the separator has to be part of one of
  // them.
  std::string path = std::string(g_InstallDir) + (g_ScenarioName != nullptr ? g_ScenarioName : "");
  std::vector<uint8_t> bytes;
  if (plat::ReadWholeFile(path.c_str(), plat::PathOrigin::kGame, &bytes, kScenarioMaxSize) !=
      plat::FileError::kNone) {
    return false;
  }
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  // A file of the same size is copied over the old block. If 5000 bytes become 5001, a block of
  // 5017 is allocated, the 16 extra being the padding.
  if (g_ScenarioBuf == nullptr || size != g_ScenarioSize) {
    uint8_t* fresh = static_cast<uint8_t*>(std::malloc(size + kScenarioPad));
    // The old block is freed only once the new one exists, so running out of memory leaves the
    // previous scenario and its image in place.
    if (fresh == nullptr) return false;
    std::free(g_ScenarioBuf);
    g_ScenarioBuf = fresh;
  }
  // An empty file skips the copy, since data() of an empty vector may be null; the buffer then
  // holds just the padding.
  if (size > 0) std::memcpy(g_ScenarioBuf, bytes.data(), size);
  std::memset(g_ScenarioBuf + size, 0, kScenarioPad);
  g_ScenarioSize = size;
  ScriptSetImage(g_ScenarioBuf, g_ScenarioSize);
  return true;
}

void FreeScenarioBuffer() {
  // The image is withdrawn before the block is freed, so the interpreter is not left with a
  // pointer to freed memory.
  ScriptSetImage(nullptr, 0);
  std::free(g_ScenarioBuf);
  g_ScenarioBuf = nullptr;
  g_ScenarioSize = 0;
}

int InitGame() {
  g_GameMode = GameMode::kReading;
  g_WaitReason = WaitReason::kNone;
  g_WaitReasonParked = WaitReason::kNone;
  g_ReadMode = 0;
  // While this is 1, StartSkipKey posts no click and the Down key gives no replay step.
  g_Busy = 1;
  g_LastScriptTime = 0x7FFFFFFF;
  g_RewindIndex = -2;
  g_ScriptSwitch70 = 1;
  g_ScriptSwitch100 = 1;
  g_ScriptSwitch143 = 1;
  g_MessageId = -1;
  g_SkipKeyHeld = 0;
  ZeroMem(g_SpeakerState, sizeof(g_SpeakerState));
  for (int32_t& word : g_MsgFrameBackup) word = -1;
  ResetWakuButtons();
  ResetScriptSettings();
  g_MenuBarEnabled = 1;
  g_ReturnTarget = 0;
  g_TextSpeed = 1;
  g_AutoSpeed = 1;
  g_BgmNo = g_BgmLoops = g_BgmNoCopy = g_BgmParam = 0;
  g_SeNo = g_SeLoops = g_SeFlag = 0;
  g_VseNo = g_VseLoops = g_LoopVseNo = g_LoopVseParam = 0;

  const plat::DisplayMode desktop = plat::GetDesktopMode();
  g_DesktopWidth = desktop.width;
  g_DesktopHeight = desktop.height;
  g_ScreenSaverWasOn = plat::IsScreenSaverEnabled() ? 1 : 0;

  ZeroMem(g_ScriptVars, sizeof(g_ScriptVars));
  ClearVisitCounters();
  RewindClearRing();
  g_LastRandom4 = 0;
  ZeroMem(g_BattleCounters, sizeof(g_BattleCounters));
  ResetSceneRecords();

  // A failed read returns before the option lines are taken and before g_Running is set here, but
  // the resets above have already happened.
  if (!ReadScenarioFile()) {
    ShowSystemBox("シナリオファイルのオープンに失敗しました。");
    QuitApp(kExitStartFailed);
    return 0;
  }
  g_StopFlag = 0;
  g_CallDepth = 0;

  TakePlaySettings();
  g_BgmFade = g_VseFade = Fade::kNone;
  g_BgmFadeCtl = g_VseFadeCtl = FadeControl{};  // target -10000, no next step
  ClearCursorStack();
  BuildGalleryStart();
  g_Running = 1;
  Random(0);
  SetSaveDefaults();  // the slot file name and an empty save title
  return 1;
}
