// Loading a record: the checks first, then the live state becomes the record's.
#include <cstring>
#include <memory>

#include "battle/battle_rules.h"
#include "graphics/color_effects.h"
#include "graphics/frame.h"
#include "graphics/scene_pictures.h"
#include "platform/menu.h"
#include "save/flags.h"
#include "save/options.h"
#include "save/save_file.h"
#include "save/save_flow.h"
#include "save/save_messages.h"
#include "save/save_record.h"
#include "script/backlog_ring.h"
#include "script/cmd_settings.h"
#include "script/display_routines.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_check.h"
#include "script/script_state.h"
#include "script/vars.h"
#include "shell/game_state.h"
#include "shell/init_game.h"
#include "shell/input_state.h"
#include "shell/menu_resources.h"
#include "shell/menu_strings.h"
#include "script/cmd_choice.h"
#include "shell/utilities.h"
#include "sound/sound_control.h"
#include "text/backlog_wnd.h"

namespace {

void EnableItems(std::initializer_list<uint32_t> ids, bool on) {
  for (uint32_t id : ids) plat::EnableMenuItem(id, on);
}

// The read state of the loaded message, from the read marks.
void TakeReadState() {
  // An id of -1, which stands for no message, arrives here as 4294967295 because of the unsigned
  // cast.
  if (MessageRead(static_cast<uint32_t>(g_MessageId))) {
    g_ScriptSwitch143 = 1;
    EnableItems({kCmdSkip}, true);
    // For a message already read, skipping starts at once only if the player's g_OptKidoku option
    // is on; the menu item is enabled either way.
    g_ReadSkip = g_OptKidoku != 0 ? 1 : 0;
    g_MsgReadState = 1;
    return;
  }
  // An unread message turns the switch and the skip item off only when g_OptMidoku is 0. With the
  // option set, both keep the values they had before the load.
  if (g_OptMidoku == 0) {
    g_ScriptSwitch143 = 0;
    EnableItems({kCmdSkip}, false);
  }
  g_ReadSkip = 0;
  g_MsgReadState = 0;
}

// Copies a state that has already passed CheckSaveState into the globals, without testing ranges
// again. The thumbnail, date, label and word141 are not taken, and the sounds and the pending name
// plate are left to ApplySaveState, which needs them at later steps.
void TakeFields(const SaveState& s) {
  std::memcpy(g_SaveTitle, s.title, kSaveTitleSize);
  std::memcpy(g_Name1, s.name1, kSaveNameSize);
  std::memcpy(g_Name2, s.name2, kSaveNameSize);
  std::memcpy(g_ScriptVars, s.vars, sizeof s.vars);
  std::memcpy(g_CallStack, s.call_stack, sizeof s.call_stack);
  g_CallDepth = s.call_depth;
  ScriptJump(s.continue_offset);
  g_ResumeOffset = s.resume_offset;
  // The resume code is not among the reasons for which CheckSaveState refuses a record, so it is
  // filtered here instead of being copied as it stands.
  g_ResumeOp = SanitizeResumeCode(s.resume_code);
  g_MsgItemCount = s.msg_item_count;
  g_MsgItemsDone = s.msg_items_done;
  g_MessageId = s.message_id;
  // Reads g_MessageId, so it has to stay below the line that sets it.
  TakeReadState();
  g_GameMode = s.game_mode;
  g_Result = s.result;
  g_SavedPair72[0] = s.pair72[0];
  g_SavedPair72[1] = s.pair72[1];
  g_TextColor = static_cast<int32_t>(s.text_color);
  g_ShadowColor = static_cast<int32_t>(s.shadow_color);
  g_FontSize = static_cast<int32_t>(s.font_size);
  g_FontWeight = static_cast<int32_t>(s.font_weight);
  g_FontKind = s.font_kind;
  std::memcpy(g_MsgLines, s.msg_lines, sizeof s.msg_lines);
  g_Speaker = s.speaker;
  g_MsgFrameAlt = s.frame_alt;
  g_MsgWindowOpen = s.window_open;
  std::memcpy(g_SceneLayers, s.scene, sizeof s.scene);
  g_ForceRedraw = static_cast<int32_t>(s.force_redraw);
  std::memcpy(g_RewindRing, s.rewind, sizeof s.rewind);
  g_RewindIndex = s.rewind_index;
  for (int i = 0; i < kBacklogEntries; ++i) g_BacklogRing[i] = s.backlog[i];
  g_BacklogView = s.backlog_view;
  // Compared with zero before narrowing, so that any nonzero word counts as busy; a plain cast
  // would turn 256 into 0.
  g_BacklogBusy = static_cast<uint8_t>(s.backlog_busy != 0);
  std::memcpy(g_ChoiceLayout, s.choice_layout, sizeof s.choice_layout);
  std::memcpy(g_SpeakerState, s.speaker_state, sizeof s.speaker_state);
  std::memcpy(g_VisitCounters, s.visit_counters, sizeof s.visit_counters);
  std::memcpy(g_FullPicName, s.full_pic_name, kSaveFullPicNameSize);
  g_FullPicParam1 = s.full_pic_param1;
  g_FullPicParam2 = s.full_pic_param2;
  g_MsgVoiceNo = s.msg_voice_no;
  g_MsgVoiceId = s.msg_voice_id;
  g_MsgVoiceGroup = s.msg_voice_group;
  std::memcpy(g_ColorEffects, s.color_effects, sizeof s.color_effects);
  g_ColorEffectCount = static_cast<int32_t>(s.color_effect_count);
  g_BgScrollX = s.scroll[0];
  g_BgScrollY = s.scroll[1];
  g_BgScrollWords[0] = s.scroll[2];
  g_BgScrollWords[1] = s.scroll[3];
  // The record keeps entries 1 to 5 only: char_x[0] goes to g_CharX[1] and char_x[4] to
  // g_CharX[5], while g_CharX[0] is left alone.
  for (int i = 0; i < 5; ++i) g_CharX[i + 1] = s.char_x[i];
  std::memcpy(g_BattleCounters, s.battle_counters, sizeof s.battle_counters);
  std::memcpy(g_BattleExtra, s.battle_extra, sizeof s.battle_extra);
}

}  // namespace

std::unique_ptr<SaveState> ReadLoadableRecord(const uint8_t* record, size_t size) {
  auto s = std::make_unique<SaveState>();
  // The order matters: CheckSaveState reads what DecodeSaveRecord has filled in, and the || skips
  // it when decoding fails.
  if (!DecodeSaveRecord(record, size, s.get()) || CheckSaveState(*s, g_ScriptSize) != SaveRefusal::kNone) {
    TellSaveDamaged();
    return nullptr;
  }
  return s;
}

// Has no way to fail or turn back, so s must have come through ReadLoadableRecord or an equal
// check. g_Loading stays 1 from the first step to the last.
void ApplySaveState(const SaveState& s) {
  g_Loading = 1;
  g_NoCgMark = 0;
  // The clearing and the black picture come before TakeFields; run after it, ClearMsgLines would
  // wipe the lines just taken from the record.
  ClearMsgLines();
  g_PendingNamePlate = 0;
  ScriptShowCg("BLACK", 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);

  TakeFields(s);
  // Has to follow TakeFields, which has just put the record's ring and replay position in place
  // without judging that position.
  RewindRepairRing();

  g_BattleState = 0;
  g_BattleFlag = 0;
  // Both speeds come from the player's current options, because the record does not carry them.
  g_TextSpeed = OptionValue(kOptSpeed);
  g_AutoSpeed = OptionValue(kOptASpeed);
  g_PendingTextSpeed = -1;
  ClearCursorStack();

  // The sounds that were playing: the music and the voice effect with their loops, the sound
  // effect only when it loops without end.
  if (s.bgm_no != 0 && s.bgm_loops != 0)
    PlayBgm(static_cast<int>(s.bgm_no), static_cast<int>(s.bgm_loops), 0);
  // A sound effect stored with 3 loops is not restarted, whereas music stored with 3 loops is
  // started again with that count.
  if (s.se_no != 0 && s.se_loops == 255) PlaySe(static_cast<int>(s.se_no), 255, 0);
  if (s.vse_no != 0 && s.vse_loops != 0)
    PlayVoiceSe(static_cast<int>(s.vse_no), static_cast<int>(s.vse_loops), 0);

  // Overrides the window state TakeFields copied from the record, so the scene is rebuilt with the
  // window marked as closed.
  g_MsgWindowOpen = 0;
  {
    // The guard lasts to the end of this block, so it covers the rebuild, the name plate and the
    // text, but not the reading of the scenario below.
    InputBlockedScope redraw_guard;
    RebuildScene(10);
    // Set after RebuildScene and before RedrawMessageText, so the rebuild still runs with the zero
    // stored at the start of the load.
    g_PendingNamePlate = static_cast<int32_t>(s.pending_plate);
    // Replaces the speaker that TakeFields took from the record. Only the low byte of the plate is
    // kept, so 258 would give 2.
    g_Speaker = static_cast<uint8_t>(s.pending_plate);
    RedrawMessageText();
  }

  // The scenario read again; positions are offsets, so only the read position is put back.
  if (ReadScenarioFile()) ScriptJump(s.continue_offset);

  if (g_OptOption == 1 && g_OptBgm == 0) g_OptBgm = 1;
  if (g_OptOption == 2 && g_OptBgm == 0 && g_OptVoice == 0) g_OptBgm = 1;
  g_ScriptSwitch100 = 1;
  EnableItems({kCmdSave, kCmdQuickSave}, true);
  g_ScriptSwitch70 = 1;
  EnableItems({kCmdLoad}, true);
  // Without a quick save the item is not touched here, so it keeps its earlier state.
  if (g_QuickSaveExists != 0) EnableItems({kCmdQuickLoad}, true);
  g_SaveLoadWord96 = 1;
  g_Loading = 0;
}

bool DataLoad(const uint8_t* record, size_t size) {
  const std::unique_ptr<SaveState> s = ReadLoadableRecord(record, size);
  if (s == nullptr) return false;
  ApplySaveState(*s);
  return true;
}
