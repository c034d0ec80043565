// The options file: a "[OPTION]" header, 63 keyed lines in a fixed order and a "CD-ROM=" line
// with the data-medium root, CR LF text in the application-data folder under the name the
// system strings file gives. Read once at start-up; every lasting change rewrites it whole.
//
// The lines stay in memory as text (g_OptionLines, each with its key and its final LF), and a
// value is always the signed decimal after the key; two-value lines split at their first comma.
#pragma once
#include <cstddef>
#include <cstdint>

enum OptionKey : int {
  kOptFolder = 0, kOptOption, kOptCg, kOptMus, kOptSnd, kOptVoice1, kOptVoice2, kOptBg,
  kOptSize, kOptFullSz, kOptPosition, kOptVoice, kOptBgm, kOptSe, kOptSpeed, kOptASpeed,
  kOptFontSmth, kOptFontShadow, kOptOverlap, kOptEffect, kOptKidoku, kOptMidoku, kOptSkipKey,
  kOptSkipType, kOptFullScreen, kOptCColor, kOptRColor, kOptKColor, kOptMColor,
  kOptVolumeCheck, kOptVolumeMus, kOptVolumeVic, kOptVolumeSnd, kOptVolumeVse, kOptDsNoUse,
  kOptNoMovie, kOptDxShow, kOptSaveLoadD, kOptSaveLoadBp, kOptDsMessage, kOptSoundOpt,
  kOptSkipStop, kOptAutoStop, kOptWindWallp, kOptWindWpntr, kOptKColChg, kOptVolumeAll,
  kOptVolumeDwn, kOptMusicDown, kOptVoiceCut, kOptWheelBtn, kOptRbtnClick, kOptAllSound,
  kOptAutoMCur, kOptWakuBtnLock, kOptBacklogType, kOptCursorClear, kOptExHsInvMsg,
  kOptVolumeC01, kOptVolumeC02, kOptVolumeC03, kOptVolumeC04, kOptVolumeC05,
  kOptionCount,
};

// A line is read with a maximum of 260 bytes, so its buffer holds 261 (the NUL after a cut line).
// Key lines of up to 258 bytes before their CR LF are read whole; longer ones are cut, and the
// rest, read as the next line, makes the file refused.
constexpr int kOptionLineMax = 260;
constexpr int kOptionLineSize = kOptionLineMax + 1;
constexpr int kDiscRootSize = 4097;
constexpr int kInstallDirSize = kOptionLineSize + 1;
constexpr int kVoiceGroupCount = 5;
constexpr int kSaveBankCount = 4;
constexpr int kSavePageMax = 5;  // pages of a bank; 5 is the quick-save page

extern char g_OptionLines[kOptionCount][kOptionLineSize];
extern const char* const g_OptionFormats[kOptionCount];
extern const int g_OptionKeyLengths[kOptionCount];   // the key with its '='
extern const int g_OptionValueCounts[kOptionCount];  // 1 or 2 (0 for FOLDER, a path)

extern char g_DiscRoot[kDiscRootSize];       // after "CD-ROM=", "" when the line is missing
extern char g_InstallDir[kInstallDirSize];   // FOLDER, always ending in a separator

// Values taken by ReadOptionFile.
extern int32_t g_OptOption, g_InstCg, g_InstMus, g_InstSnd, g_InstVoice1, g_InstVoice2, g_OptBg;
extern int32_t g_ScreenWidth, g_ScreenHeight, g_DisplayWidth, g_DisplayHeight, g_WindowX, g_WindowY;
extern int32_t g_FullScreen, g_FullScreenKeepAspect;
extern int32_t g_TextColor, g_ShadowColor, g_ReadTextColor, g_ReadShadowColor, g_KColor,
    g_KShadowColor, g_OptMColor;
extern int32_t g_OptVolumeCheck;
// Sound channel volumes: 0 music, 1 voice effects, 2 sound effects (hundredths of a decibel),
// 3 voices (a percentage).
extern int32_t g_ChannelVolume[4];
extern int32_t g_VseVolumeFlag, g_MasterVolume, g_DuckPercent;
extern int32_t g_VoiceGroupOff[kVoiceGroupCount];     // 0 on, 1 off
extern int32_t g_VoiceGroupVolume[kVoiceGroupCount];  // -3000 .. 0
extern int32_t g_SaveLoadLayout, g_SaveLoadLayout2, g_SaveBank, g_SaveBank2;
extern int32_t g_OptSkipStop, g_OptAutoStop, g_OptWindWallp, g_WindowOpacity, g_OptKColChg,
    g_OptMusicDown, g_OptVoiceCut, g_OptWheelBtn, g_OptRbtnClick, g_OptAllSound, g_OptAutoMCur,
    g_OptWakuBtnLock, g_OptBacklogType, g_OptCursorClear, g_OptExHsInvMsg;
// Values the start-up initialisation and the sound set-up take from the lines (OptionValue).
extern int32_t g_OptVoice, g_OptBgm, g_OptSe, g_TextSpeed, g_AutoSpeed, g_FontSmooth,
    g_FontShadow, g_EffectSpeed, g_OptEffect, g_OptKidoku, g_OptMidoku, g_OptSkipKey,
    g_OptSkipType, g_OptDsNoUse, g_OptDsNoUse2, g_OptNoMovie, g_OptDxShow, g_OptDsMessage,
    g_OptSoundOpt;

// Reads the file. 1 when read; 0 after a refusal (the message box has been shown; the caller
// ends the program).
int ReadOptionFile();
// The same for a given real path (tests; ReadOptionFile builds the path and calls it).
int ReadOptionFileAt(const char* path);

// Formats line i (1 .. 62; anything else is ignored) with a, or a and b, and rewrites the file
// atomically. A failed write keeps the old file and the new value in memory, tells the player once
// per cause for the run (file_notice.h), and the next change writes every value again.
void SetOption(int i, int32_t a, int32_t b = 0);

// Value 0 or 1 of line i, read as the number after its key (SAVELOADBP comes clamped to the bank
// and page ranges).
int32_t OptionValue(int i, int which = 0);

// atoi without the undefined overflow: blanks, a sign, the leading digits; saturates at int32.
int32_t ParseOptionNumber(const char* s);
