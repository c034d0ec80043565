// The system voice command: a character's system voice played, or copied into the game's sound
// folder and entered as the sound of its desktop event, with one line in the message window that
// says what came of it.
//
// The lines (CP932 on screen):
//   registered  "システムサウンドに登録しました。"     copied and entered for its event(s)
//   copied      "ボイスをサウンドフォルダにコピーしました。"  copied; no event, or the entry failed
//   failed      "ボイスをコピーできませんでした。"      the copy failed (or no path fits)
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "save/options.h"
#include "script/cmd_screens.h"
#include "script/command.h"
#include "script/message_window.h"
#include "script/image.h"
#include "script/sound_commands.h"
#include "shell/menu_strings.h"
#include "shell/utilities.h"
#include "shell/waits.h"
#include "sound/system_sound.h"

const int32_t g_SysVoiceEvent[kSystemVoiceCount] = {
    0,  1,  16, 2,  3,  4,  5,  6,  7,  8,  11, 12, 14, 15, 17, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

namespace {

constexpr int32_t kRestoreUpEvent = 12;
constexpr int32_t kRestoreDownEvent = 13;
constexpr uint32_t kPlayStepMs = 200;
constexpr uint32_t kGraceMs = 1000;

const char* Prefix() { return g_VoicePrefix != nullptr ? g_VoicePrefix : ""; }
const char* Folder() { return g_DiscFolder != nullptr ? g_DiscFolder : ""; }

// The copy's name must stay one file inside the folder.
bool PlainLeaf(const char* leaf) {
  return leaf[0] != '\0' && std::strpbrk(leaf, "/\\:") == nullptr && std::strcmp(leaf, "..") != 0 &&
         std::strcmp(leaf, ".") != 0;
}

void Play(const char* path) {
  if (g_OptVoice != 0) return;
  if (!DirectSoundPath()) {
    if (PlayFileOnWaveSe(path)) g_SeLoops = 1;
    return;
  }
  // The voice's switch and volume stand in for the sound effects' during the call; the voice
  // volume is a percentage, turned into the effects' hundredths of a decibel.
  const int32_t saved_se = g_OptSe;
  const int32_t saved_volume = g_ChannelVolume[2];
  g_OptSe = g_OptVoice;
  g_ChannelVolume[2] = ScaleVolume(0, g_ChannelVolume[3]);
  if (PlaySoundFile(path, 1, 2) != 0 && g_OptSe == 0) {
    g_SeNo = kCommandSeNo;
    g_SeLoops = 1;
    WaitCommandSe(kPlayStepMs, 0, SoundFileMs(path) + kGraceMs);
  }
  g_OptSe = saved_se;
  g_ChannelVolume[2] = saved_volume;
}

// Copies the voice into the sound folder and enters it for the event of number; the line to show.
const char* Install(const char* source, bool source_fits, int d, int number) {
  static const std::string registered = plat::Utf8ToCp932("システムサウンドに登録しました。");
  static const std::string copied = plat::Utf8ToCp932("ボイスをサウンドフォルダにコピーしました。");
  static const std::string failed = plat::Utf8ToCp932("ボイスをコピーできませんでした。");
  char leaf[260];
  if (!source_fits || !FormatSoundPath(leaf, sizeof leaf, "%s%01d02%02d.wav", Prefix(), d, number) ||
      !PlainLeaf(leaf)) {
    return failed.c_str();
  }
  const std::string folder = SystemVoiceFolder();
  char target[1024];
  if (folder.empty() || !FormatSoundPath(target, sizeof target, "%s/%s", folder.c_str(), leaf) ||
      plat::CopyGameFile(source, target, true) != plat::FileError::kNone) {
    return failed.c_str();
  }
  const int32_t event = number >= 1 && number <= kSystemVoiceCount ? g_SysVoiceEvent[number - 1] : -1;
  if (event == -1) return copied.c_str();
  bool ok = RegisterSystemSound(event, target) == kSoundRegistered;
  if (event == kRestoreUpEvent) ok = RegisterSystemSound(kRestoreDownEvent, target) == kSoundRegistered && ok;
  return ok ? registered.c_str() : copied.c_str();
}

}  // namespace

CmdResult CmdSystemVoice() {
  const uint16_t mode = ScriptReadU16();
  const uint16_t var_a = ScriptReadU16();
  const uint16_t var_b = ScriptReadU16();
  if (g_ScriptFault) return CmdResult::Continue;
  (void)ScriptGetVar(var_a);
  const int number = ScriptGetVar(var_b) + 6 * ScriptGetVar(g_MenuVarIndex);
  const int d = g_MenuItemIndex;
  char source[260];
  const bool fits = FormatSoundPath(source, sizeof source, "%s\\%s\\SYSVOICE\\%s%01d02%02d.wav", g_DiscRoot,
                                    Folder(), Prefix(), d, number);
  if (mode == 0) {
    if (fits) Play(source);
    return CmdResult::Continue;
  }
  const char* line = Install(source, fits, d, number);
  ClearMessageText(1);
  PutMessageLine(line, 0);
  g_ResumeOp = 0;
  return CmdResult::Yield;
}
