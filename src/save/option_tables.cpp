// The line table of the options file, its three parallel static tables and the value globals.
#include "save/options.h"

// Whole lines, key and line feed included. FileImage writes these and not the value globals, so
// changing a global alone does not alter the saved file.
char g_OptionLines[kOptionCount][kOptionLineSize] = {};
char g_DiscRoot[kDiscRootSize] = {};
// Ends with a separator unless empty, because paths are built by plain appending; TakeFolder keeps
// two bytes free for that separator and the terminator.
char g_InstallDir[kInstallDirSize] = {};

#define ONE(k) k "=%d\n"
#define TWO(k) k "=%d,%d\n"
// Entry order is the line order of the file: ReadOptionFileAt checks line i against entry i, and
// one mismatch refuses the whole file. The two tables below must keep the same order.
const char* const g_OptionFormats[kOptionCount] = {
    "FOLDER=%s\\\n",   ONE("OPTION"),     ONE("CG"),         ONE("MUS"),
    ONE("SND"),        ONE("VOICE1"),     ONE("VOICE2"),     ONE("BG"),
    TWO("SIZE"),       TWO("FULLSZ"),     TWO("POSITION"),   ONE("VOICE"),
    ONE("BGM"),        ONE("SE"),         ONE("SPEED"),      ONE("ASPEED"),
    ONE("FONTSMTH"),   ONE("FONTSHADOW"), ONE("OVERLAP"),    ONE("EFFECT"),
    ONE("KIDOKU"),     ONE("MIDOKU"),     ONE("SKIPKEY"),    ONE("SKIPTYPE"),
    TWO("FULLSCREEN"), TWO("CCOLOR"),     TWO("RCOLOR"),     TWO("KCOLOR"),
    ONE("MCOLOR"),     ONE("VOLUMECHECK"), ONE("VOLUMEMUS"), ONE("VOLUMEVIC"),
    ONE("VOLUMESND"),  TWO("VOLUMEVSE"),  TWO("DSNOUSE"),    ONE("NOMOVIE"),
    ONE("DXSHOW"),     TWO("SAVELOADD"),  TWO("SAVELOADBP"), ONE("DSMESSAGE"),
    ONE("SOUNDOPT"),   ONE("SKIPSTOP"),   ONE("AUTOSTOP"),   ONE("WINDWALLP"),
    ONE("WINDWPNTR"),  ONE("KCOLCHG"),    ONE("VOLUMEALL"),  ONE("VOLUMEDWN"),
    ONE("MUSICDOWN"),  ONE("VOICECUT"),   ONE("WHEELBTN"),   ONE("RBTNCLICK"),
    ONE("ALLSOUND"),   ONE("AUTOMCUR"),   ONE("WAKUBTNLOCK"), ONE("BACKLOGTYPE"),
    ONE("CURSORCLEAR"), ONE("EXHSINVMSG"), TWO("VOLUMEC01"), TWO("VOLUMEC02"),
    TWO("VOLUMEC03"),  TWO("VOLUMEC04"),  TWO("VOLUMEC05"),
};
#undef ONE
#undef TWO

// Key length with its "=", so 3 for "CG=": KeyMatches compares that many bytes and LineValues
// parses from there.
const int g_OptionKeyLengths[kOptionCount] = {
    7, 7, 3, 4, 4, 7, 7, 3, 5, 7, 9, 6, 4, 3, 6, 7, 9, 11, 8, 7, 7, 7, 8, 9, 11, 7, 7, 7, 7, 12,
    10, 10, 10, 10, 8, 8, 7, 10, 11, 10, 9, 9, 9, 10, 10, 8, 10, 10, 10, 9, 9, 10, 9, 9, 12, 12,
    12, 11, 10, 10, 10, 10, 10,
};

// 0 makes OptionValue skip FOLDER's text; 2 makes LineValues split at the comma, so "SIZE=800,600"
// gives 800 and 600.
const int g_OptionValueCounts[kOptionCount] = {
    0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1,
    1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2,
};

int32_t g_OptOption, g_InstCg, g_InstMus, g_InstSnd, g_InstVoice1, g_InstVoice2, g_OptBg;
int32_t g_ScreenWidth, g_ScreenHeight, g_DisplayWidth, g_DisplayHeight, g_WindowX, g_WindowY;
int32_t g_FullScreen, g_FullScreenKeepAspect;
int32_t g_TextColor, g_ShadowColor, g_ReadTextColor, g_ReadShadowColor, g_KColor, g_KShadowColor,
    g_OptMColor;
int32_t g_OptVolumeCheck;
// Not in file order: 0 is VOLUMEMUS, 1 VOLUMEVSE, 2 VOLUMESND, 3 VOLUMEVIC. When VOLUMECHECK is 0,
// a load leaves the volumes as they were.
int32_t g_ChannelVolume[4];
int32_t g_VseVolumeFlag, g_MasterVolume, g_DuckPercent;
int32_t g_VoiceGroupOff[kVoiceGroupCount];
// TakeValues clamps these to -3000..0, so a stored 50 becomes 0.
int32_t g_VoiceGroupVolume[kVoiceGroupCount];
int32_t g_SaveLoadLayout, g_SaveLoadLayout2, g_SaveBank, g_SaveBank2;
int32_t g_OptSkipStop, g_OptAutoStop, g_OptWindWallp, g_WindowOpacity, g_OptKColChg,
    g_OptMusicDown, g_OptVoiceCut, g_OptWheelBtn, g_OptRbtnClick, g_OptAllSound, g_OptAutoMCur,
    g_OptWakuBtnLock, g_OptBacklogType, g_OptCursorClear, g_OptExHsInvMsg;
// TakeValues does not set this group; the lines themselves can be read through OptionValue.
int32_t g_OptVoice, g_OptBgm, g_OptSe, g_TextSpeed, g_AutoSpeed, g_FontSmooth, g_FontShadow,
    g_EffectSpeed, g_OptEffect, g_OptKidoku, g_OptMidoku, g_OptSkipKey, g_OptSkipType,
    g_OptDsNoUse, g_OptDsNoUse2, g_OptNoMovie, g_OptDxShow, g_OptDsMessage, g_OptSoundOpt;
