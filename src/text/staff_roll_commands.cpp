// Script commands 145 (run the staff roll), 146 (a picture of its list) and 147 (a voice cue of
// its timeline), and the lists they fill.
#include <cstring>

#include "graphics/gfx_engine.h"
#include "save/flags.h"
#include "save/options.h"
#include "script/display_routines.h"
#include "script/message_command.h"
#include "script/message_window.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"
#include "shell/game_state.h"
#include "shell/menu_commands.h"
#include "sound/sound_control.h"
#include "text/staff_roll.h"

char g_StaffPicNames[kStaffPicSlots][kStaffPicNameSize];
// Filled entries point into g_StaffPicNames, so a later name for the same slot changes the text
// behind the pointer.
const char* g_StaffPicList[kStaffPicSlots];
int32_t g_StaffPicCount;
uint32_t g_StaffPicStart[kStaffPicSlots];
uint32_t g_StaffPicEnd[kStaffPicSlots];
int32_t g_StaffCueCount;
uint32_t g_StaffCueTime[kStaffCueSlots];
uint32_t g_StaffCueArchive[kStaffCueSlots];
uint32_t g_StaffCueOffset[kStaffCueSlots];

namespace {

// The name's room before ".IAF": 27 bytes and the NUL.
constexpr size_t kNameRoom = kStaffPicNameSize - 4;

// Slots that the script leaves out keep kStaffNone, which the roll does not play.
void ResetCues() {
  g_StaffCueCount = 0;
  for (int i = 0; i < kStaffCueSlots; ++i) {
    g_StaffCueTime[i] = g_StaffCueArchive[i] = g_StaffCueOffset[i] = kStaffNone;
  }
}

// Fills the lists during static initialisation, since zeroed globals would lack the 999 and the
// kStaffNone values.
struct ListsInit {
  ListsInit() { ResetStaffRollLists(); }
} g_ListsInit;

}  // namespace

void ResetStaffRollLists() {
  std::memset(g_StaffPicNames, 0, sizeof(g_StaffPicNames));
  for (auto& p : g_StaffPicList) p = nullptr;
  g_StaffPicCount = 0;
  for (auto& s : g_StaffPicStart) s = 0;
  for (auto& e : g_StaffPicEnd) e = 0;
  g_StaffPicEnd[0] = 999;
  ResetCues();
}

CmdResult CmdStaffRollFile() {
  const uint16_t i = ScriptReadU16();
  if (i == 255) {
    // Only times and count are reset; names and pointers stay, but with a count of 0 the roll
    // moves on to no entry after the first.
    for (int k = 0; k < kStaffPicSlots; ++k) g_StaffPicStart[k] = g_StaffPicEnd[k] = 9999;
    g_StaffPicCount = 0;
    // The operands are read although unused, because the script position must move past them to
    // reach the next command.
    ScriptReadString(g_MsgBuf, sizeof(g_MsgBuf));
    ScriptReadU16();
    ScriptReadU16();
    return CmdResult::Continue;
  }
  char name[kNameRoom];
  ScriptReadString(name, sizeof(name));  // cut on a character boundary
  const uint16_t start = ScriptReadU16();
  const uint16_t end = ScriptReadU16();
  // The index is tested only after all operands are read, so a bad one does not put the script out
  // of step.
  if (i >= kStaffPicSlots) return CmdResult::Continue;
  std::snprintf(g_StaffPicNames[i], kStaffPicNameSize, "%s.IAF", name);
  g_StaffPicList[i] = g_StaffPicNames[i];
  // The count follows the last index given, not the highest: entry 4 followed by entry 2 leaves a
  // count of 3.
  g_StaffPicCount = i + 1;
  g_StaffPicStart[i] = start;
  g_StaffPicEnd[i] = end;
  return CmdResult::Continue;
}

CmdResult CmdStaffRollStep() {
  const uint16_t i = ScriptReadU16();
  const uint16_t tenths = ScriptReadU16();
  const uint16_t archive = ScriptReadU16();
  const uint32_t offset = ScriptReadU32();
  if (i >= kStaffCueSlots) return CmdResult::Continue;
  // Cue 0 starts a new timeline, so it has to be given before the others; the reset comes before
  // the store or it would wipe cue 0 itself.
  if (i == 0) ResetCues();
  // Tenths become milliseconds: 25 is stored as 2500. The largest operand, 65535, gives 6553500
  // and fits.
  g_StaffCueTime[i] = uint32_t(tenths) * 100u;
  // A 16-bit operand cannot equal kStaffNone once widened, so of the script's values only an
  // offset of 0xFFFFFFFF silences a cue.
  g_StaffCueArchive[i] = archive;
  g_StaffCueOffset[i] = offset;
  g_StaffCueCount = i + 1;
  return CmdResult::Continue;
}

// Clears the message state, runs the roll to its end inside this one command, then returns to
// reading mode on a black background.
CmdResult CmdStaffRoll() {
  StopVoice();
  PlaySe(0, 0, 0);
  PlayBgm(0, 0, 0);
  const uint16_t bgm = ScriptReadU16();
  const uint16_t loops = ScriptReadU16();
  const uint16_t msPerPixel = ScriptReadU16();
  CloseMessageWindow();
  ScriptShowCg("BLACK", 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
  std::memset(g_MsgLines, 0, sizeof(g_MsgLines));
  std::memset(static_cast<void*>(g_RewindRing), 0, sizeof(g_RewindRing));
  EnableMenuBar(0);
  g_GameMode = GameMode::kStaffRoll;
  if (g_Gfx != nullptr) {
    // Blocks until the roll is over, so the mode and the disabled menu bar hold for its whole
    // length.
    g_Gfx->PlayStaffRoll(g_StaffLines, kStaffLineCount, msPerPixel, g_StaffPicList,
                         g_StaffPicCount, g_StaffPicStart, g_StaffPicEnd, g_StaffCueCount,
                         g_StaffCueTime, g_StaffCueArchive, g_StaffCueOffset, kStaffFadeStepMs,
                         bgm, loops);
  }
  g_GameMode = GameMode::kReading;
  // Set however the roll ended, also after a click or when there is no engine, and before
  // SaveDataFlags so that the save includes it.
  SetScenarioFlag(kStaffEndFlag);
  SaveDataFlags();
  EnableMenuBar(1);
  std::snprintf(g_BgName, sizeof(g_BgName), "BLACK");
  SceneLayer& bg = g_SceneLayers[kBgLayer];
  bg.filterKind = bg.filterPasses = bg.filterSize = 0;
  ScriptShowCg("BLACK", 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
  return CmdResult::Continue;
}

// Command numbers start at 1 and table slots at 0, so the table needs at least 147 entries.
void RegisterStaffRollCommands(CommandHandler* table) {
  table[145 - 1] = CmdStaffRoll;
  table[146 - 1] = CmdStaffRollFile;
  table[147 - 1] = CmdStaffRollStep;
}
