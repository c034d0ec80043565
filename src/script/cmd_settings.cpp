// The settings commands: switches, the words the save records keep, and layout words.
#include "script/cmd_settings.h"

#include <cstring>
#include <utility>

#include "save/flags.h"
#include "screens/extras_pages.h"
#include "screens/pic_menu.h"
#include "script/cmd_choice.h"
#include "script/play_control.h"
#include "script/script_state.h"
#include "shell/input_state.h"

// The handlers take their operands from the script, store them in globals and return Continue, so
// the script goes on without a wait. Commands that differ only in their target share a template
// over that target, which gives each its own function for the table. The gallery counts are also
// turned into running sums. A reset puts the default layouts and two switches back.
int32_t g_FileAccessSwitch = 1;
int32_t g_HideAllowed = 1;
char g_SaveTitle[kSaveTitleBytes] = {};
uint32_t g_SavedWord141 = 0;
uint32_t g_SavedPair72[2] = {};
uint32_t g_SaveLoadWord96 = 0;
int32_t g_InitParams[kInitParamWords] = {};
int32_t g_LayoutBlocks[kLayoutBlocks][kLayoutBlockWords] = {};

namespace {

constexpr int32_t kInitialInitParams[kInitParamWords] = {14, 432, 32, 320, 40, 40, 0, 24, 800, 8, 8};
constexpr int32_t kInitialGalleryLayout[kGalleryLayoutWords] = {96, 64, 210, 90, 160, 112, 0, 0};
constexpr int32_t kInitialLayoutBlocks[kLayoutBlocks][kLayoutBlockWords] = {
    {480, 512, 72, 72, 0, 0}, {320, 512, 72, 72, 0, 0}, {600, 544, 120, 40, 0, 0}};

// Reads n operands in script order into out, which must have room for them; each is an unsigned
// word, so no stored value is negative.
void ReadWords(int32_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = ScriptReadU16();
}

template <uint8_t* kSwitch>
CmdResult SetByteSwitch() {
  *kSwitch = ScriptReadU16() != 0 ? 1 : 0;
  return CmdResult::Continue;
}

template <int32_t* kSwitch>
CmdResult SetSwitch() {
  *kSwitch = ScriptReadU16();
  return CmdResult::Continue;
}

template <uint32_t* kWord>
CmdResult SetWord() {
  *kWord = ScriptReadU16();
  return CmdResult::Continue;
}

CmdResult CmdSetSavedPair() {
  g_SavedPair72[0] = ScriptReadU16();
  // The doubled word can pass 16 bits: 40000 is kept as 80000.
  g_SavedPair72[1] = ScriptReadU16() * 2u;
  return CmdResult::Continue;
}

CmdResult CmdSetSaveTitle() {
  ScriptReadString(g_SaveTitle, sizeof g_SaveTitle);
  return CmdResult::Continue;
}

template <int kLayout>
CmdResult CmdSetWakuButton() {
  ReadWords(g_WakuButton[kLayout], kWakuButtonWords);
  return CmdResult::Continue;
}

CmdResult CmdSetInitParams() {
  ReadWords(g_InitParams, kInitParamWords);
  return CmdResult::Continue;
}

CmdResult CmdSetGalleryLayout() {
  ReadWords(g_GalleryLayout, kGalleryLayoutWords);
  return CmdResult::Continue;
}

template <int kBlock>
CmdResult CmdSetLayoutBlock() {
  ReadWords(g_LayoutBlocks[kBlock], kLayoutBlockWords);
  return CmdResult::Continue;
}

// Expands to one assignment for each k, so layout index and command number rise together: k = 3
// goes to index 123, command 124.
template <int... k>
void RegisterWakuButtons(CommandHandler* table, std::integer_sequence<int, k...>) {
  ((table[121 - 1 + k] = CmdSetWakuButton<k>), ...);
}

}  // namespace

CmdResult CmdSetGalleryCounts() {
  const uint16_t group = ScriptReadU16();
  uint16_t counts[kListRows];
  for (uint16_t& c : counts) c = ScriptReadU16();
  // Checked only after the counts are read, so that a refused group still leaves the script past
  // its operands.
  if (group < 1 || group > kGalleryCountGroups) return CmdResult::Continue;
  for (int r = 0; r < kListRows; ++r) g_GalleryRowCounts[group - 1][r] = static_cast<uint8_t>(counts[r]);
  g_GalleryCounts[0] = 0;
  // All sums are rebuilt, because a change in one group moves the start of the later ones. Group
  // totals of 6, 4 and 5 give 0, 6, 10 and 15. The sum is a byte, so the totals must stay within
  // 255.
  for (int c = 1; c <= kGalleryCountGroups; ++c) {
    uint8_t sum = g_GalleryCounts[c - 1];
    for (uint8_t n : g_GalleryRowCounts[c - 1]) sum = static_cast<uint8_t>(sum + n);
    g_GalleryCounts[c] = sum;
  }
  return CmdResult::Continue;
}

// Until the first call the init words and layout blocks are all zero. The save title and the words
// of 72, 96 and 141 are not written here.
void ResetScriptSettings() {
  g_FileAccessSwitch = 1;
  g_HideAllowed = 1;
  std::memcpy(g_ChoiceLayout, kInitialChoiceLayout, sizeof g_ChoiceLayout);
  ResetPictMenuSetup();
  std::memcpy(g_InitParams, kInitialInitParams, sizeof g_InitParams);
  std::memcpy(g_GalleryLayout, kInitialGalleryLayout, sizeof g_GalleryLayout);
  std::memcpy(g_LayoutBlocks, kInitialLayoutBlocks, sizeof g_LayoutBlocks);
}

// A command's entry sits at its number minus one.
void RegisterSettingsCommands(CommandHandler* table) {
  table[19 - 1] = SetByteSwitch<&g_NoCgMark>;
  table[34 - 1] = SetSwitch<&g_FileAccessSwitch>;
  table[70 - 1] = SetByteSwitch<&g_ScriptSwitch70>;
  table[72 - 1] = CmdSetSavedPair;
  table[75 - 1] = SetSwitch<&g_HideAllowed>;
  table[96 - 1] = SetWord<&g_SaveLoadWord96>;
  table[100 - 1] = SetByteSwitch<&g_ScriptSwitch100>;
  table[101 - 1] = CmdSetSaveTitle;
  table[118 - 1] = CmdSetGalleryCounts;
  RegisterWakuButtons(table, std::make_integer_sequence<int, kWakuButtonLayouts>{});
  table[134 - 1] = CmdSetInitParams;
  table[135 - 1] = CmdSetGalleryLayout;
  table[136 - 1] = CmdSetLayoutBlock<0>;
  table[137 - 1] = CmdSetLayoutBlock<1>;
  table[138 - 1] = CmdSetLayoutBlock<2>;
  table[141 - 1] = SetWord<&g_SavedWord141>;
  table[143 - 1] = SetByteSwitch<&g_ScriptSwitch143>;
  RegisterScreenSettingsCommands(table);
}
