// The script's settings commands and its simple screen commands.
//
//   cmd_settings.cpp          the settings commands: each reads its operands and stores them where
//                             the menu, the screens and the save records read them, nothing else
//   cmd_settings_screens.cpp  settings screen 1 (14), the quit question (31), the return to the
//                             title (40), the menu bar (74), help (227) and the home page (228)
//
// Switches keep the script's word as it is; those whose home is a byte (saving, loading and
// skipping allowed, the no-gallery-mark switch) keep 1 for any non-zero word, so that a word
// such as 256 does not turn into 0.
#pragma once
#include <cstdint>

#include "script/command.h"

// ---- Switches -----------------------------------------------------------------------------------
extern int32_t g_FileAccessSwitch;  // 34; 0: back to the start or menu, saving, loading and quit off
extern int32_t g_HideAllowed;       // 75; 0: the message window cannot be hidden

// ---- Words the save records keep ------------------------------------------------------------------
constexpr int kSaveTitleBytes = 128;
extern char g_SaveTitle[kSaveTitleBytes];  // 101: the chapter title, cut on a character boundary
extern uint32_t g_SavedWord141;            // 141
extern uint32_t g_SavedPair72[2];          // 72: a, then b x 2
extern uint32_t g_SaveLoadWord96;          // 96; the return to the title and a load set it to 1

// ---- Layout words without a reader (kept as the script gives them) ---------------------------------
constexpr int kInitParamWords = 11;
extern int32_t g_InitParams[kInitParamWords];  // 134
constexpr int kLayoutBlocks = 3;
constexpr int kLayoutBlockWords = 6;
extern int32_t g_LayoutBlocks[kLayoutBlocks][kLayoutBlockWords];  // 136, 137, 138

// ---- The quit question the script asked --------------------------------------------------------
// 1 while a quit asked by command 31 waits for the player's answer (74 also sets it when it turns
// the menu bar off, so that a No to the player's own quit resumes the script).
extern uint8_t g_ScriptQuitWait;

constexpr uint32_t kResumeQuitQuestion = 31;

// 118 (group 1..3, four counts): the group's four row counts of the gallery pages, then the
// running sums (the first group of each page) again. Another group changes nothing.
CmdResult CmdSetGalleryCounts();
// 14: settings screen 1, opened with the busy byte down; the re-entry after it closed continues.
// When no screen opened, the command continues at once.
CmdResult CmdOpenConfigPage1();
// 31: posts the quit command marked as the script's and waits in mode 2 until the quit path has
// cleared g_ScriptQuitWait (a No, or a quit it refused or did not ask).
CmdResult CmdQuitGame();

// InitGame's defaults of the layouts of commands 131 and 133 to 138 and of the switches of 34 and
// 75 (the button layouts of 121 to 130 are the input state's, ResetWakuButtons).
void ResetScriptSettings();

// Both files' commands.
void RegisterSettingsCommands(CommandHandler* table);
void RegisterScreenSettingsCommands(CommandHandler* table);
