// The save record's layout checks, the capture of the live state and the writer.
#include "save/save_record.h"

#include <cstring>
#include <memory>

#include "battle/battle_rules.h"
#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "graphics/scene_pictures.h"
#include "platform/system.h"
#include "save/options.h"
#include "save/save_bytes.h"
#include "script/cmd_settings.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/script_state.h"
#include "script/vars.h"
#include "shell/input_state.h"
#include "shell/menu_strings.h"
#include "script/cmd_choice.h"
#include "sound/sound_control.h"
#include "text/backlog_wnd.h"

using namespace save_bytes;

int32_t g_BgScrollWords[2] = {};  // the last two words of the background scroll state

namespace {

// The rows of the layout: each starts where the one before ends, and the last ends the record.
struct Row {
  size_t offset, size;
};
// Serves the compile-time checks below. A new or resized field needs its row here and new offsets
// for everything after it. For example, kDate at 69120 plus 10 bytes gives kLabel at 69130, and 24
// more give kTitle at 69154.
constexpr Row kRows[] = {
    {SaveOffset::kThumb, kSaveThumbSize},
    {SaveOffset::kDate, 10},
    {SaveOffset::kLabel, kSaveLabelSize},
    {SaveOffset::kTitle, kSaveTitleSize},
    {SaveOffset::kWord141, 4},
    {SaveOffset::kName1, kSaveNameSize},
    {SaveOffset::kName2, kSaveNameSize},
    {SaveOffset::kVars, kSaveVarCount * 2},
    {SaveOffset::kCallStack, kSaveCallStack * 4},
    {SaveOffset::kZero71880, 4},
    {SaveOffset::kCallDepth, 1},
    {SaveOffset::kContinue, 4},
    {SaveOffset::kResumeOffset, 4},
    {SaveOffset::kResumeCode, 4},
    {SaveOffset::kMsgItemCount, 4},
    {SaveOffset::kMsgItemsDone, 4},
    {SaveOffset::kMessageId, 4},
    {SaveOffset::kGameMode, 1},
    {SaveOffset::kResult, 1},
    {SaveOffset::kZero71911, 8},
    {SaveOffset::kSeNo, 4},
    {SaveOffset::kBgmNo, 4},
    {SaveOffset::kSeLoops, 4},
    {SaveOffset::kBgmLoops, 4},
    {SaveOffset::kVseNo, 4},
    {SaveOffset::kVseLoops, 4},
    {SaveOffset::kPair72, 8},
    {SaveOffset::kColours, 8},
    {SaveOffset::kFont, 8},
    {SaveOffset::kFontKind, 1},
    {SaveOffset::kMsgLines, kSaveMsgLines * kSaveMsgLineSize},
    {SaveOffset::kPendingPlate, 4},
    {SaveOffset::kSpeakerBytes, 3},
    {SaveOffset::kSceneLayers, kSceneLayersBytes},
    {SaveOffset::kForceRedraw, 4},
    {SaveOffset::kRewindRing, kRewindRingBytes},
    {SaveOffset::kRewindIndex, 4},
    {SaveOffset::kZero141567, 4},
    {SaveOffset::kBacklog, kBacklogEntries * kBacklogEntrySize + kSaveBacklogTail},
    {SaveOffset::kBacklogView, kBacklogViewSize},
    {SaveOffset::kBacklogBusy, 4},
    {SaveOffset::kChoiceLayout, kSaveChoiceWords * 4},
    {SaveOffset::kSpeakerState, kSaveSpeakerStates * 4},
    {SaveOffset::kVisitCounters, kSaveVisitCounters * 4},
    {SaveOffset::kFullPicName, kSaveFullPicNameSize},
    {SaveOffset::kFullPicParams, 8},
    {SaveOffset::kMsgVoice, 12},
    {SaveOffset::kColorEffects, kColorEffectSlots * kSaveColorEffectSize},
    {SaveOffset::kColorEffectCount, 4},
    {SaveOffset::kScroll, 16},
    {SaveOffset::kCharX, 20},
    {SaveOffset::kBattleCounters, kSaveBattleRows * kSaveBattlePairs * 2 * 4},
    {SaveOffset::kBattleExtra, kSaveBattleCount * 3 * 4},
};
// Keeps a running end position and compares it with the start of each row. A gap makes the offset
// larger than that position and an overlap makes it smaller, and both stop the build through the
// assertion below.
constexpr bool RowsContiguous() {
  size_t at = 0;
  for (const Row& r : kRows) {
    if (r.offset != at) return false;
    at += r.size;
  }
  return at == SaveOffset::kEnd;
}
// The sum alone would still come out right if two neighbouring rows were merged into one; the
// count catches that.
static_assert(sizeof kRows / sizeof kRows[0] == 53);
static_assert(RowsContiguous(), "every field starts where the one before ends");
static_assert(SaveOffset::kEnd == kSaveRecordSize);
// The 34 bytes are the 10 of the date and the 24 of the label.
static_assert(SaveOffset::kDate == kSaveThumbSize && SaveOffset::kTitle == kSaveThumbSize + 34);
// The live state has the sizes the record keeps.
static_assert(kScriptVarCount == kSaveVarCount && kCallStackSize == kSaveCallStack);
static_assert(kNameFieldSize == static_cast<int>(kSaveNameSize));
static_assert(kMsgLineCount == kSaveMsgLines && kMsgLineSize == static_cast<int>(kSaveMsgLineSize));
static_assert(kSpeakerStates == kSaveSpeakerStates && kVisitCounterCount == kSaveVisitCounters);
static_assert(kFullPicNameSize == static_cast<int>(kSaveFullPicNameSize));
static_assert(kBattleRows == kSaveBattleRows && kBattlePairs == kSaveBattlePairs &&
              kBattleCount == kSaveBattleCount);
// Adds up the parts as EncodeSaveRecord writes them, with 4 bytes for the length, instead of using
// sizeof(ColorEffect), which could include padding.
static_assert(sizeof(ColorEffect::name) + sizeof(ColorEffect::effect) + 4 == kSaveColorEffectSize);
static_assert(sizeof g_SaveTitle == kSaveTitleSize && sizeof g_ChoiceLayout == kSaveChoiceWords * 4);
// CaptureSaveState copies kSaveThumbSize bytes out of the icon buffer, so a smaller buffer would
// be read past its end. The size is 120 x 144 pixels of 4 bytes, 69120.
static_assert(kIconBufSize == kSaveThumbSize);

}  // namespace

SaveDate SaveDateNow() {
  const plat::LocalTime t = plat::GetLocalTime();
  return SaveDate{static_cast<uint16_t>(t.year), static_cast<uint16_t>(t.month),
                  static_cast<uint16_t>(t.day), static_cast<uint16_t>(t.hour),
                  static_cast<uint16_t>(t.minute)};
}

// Gathers the globals that TakeFields puts back on a load, plus a few that a load ignores or
// handles itself. A field added here also needs a place in SaveState, the layout,
// EncodeSaveRecord, the decoder and TakeFields, or it is lost on the way.
void CaptureSaveState(SaveState* s) {
  // Leaves the date and label empty for DataSave to fill. SaveState holds a member with default
  // initialisers, so the cast to void* marks the raw clearing as intended for compilers that warn
  // about it.
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  // Without an engine the thumbnail stays all zero from the memset, and the rest of the state is
  // still captured.
  if (g_Gfx != nullptr) std::memcpy(s->thumb, g_Gfx->GetIconBuffer(), kSaveThumbSize);
  std::memcpy(s->title, g_SaveTitle, kSaveTitleSize);
  s->word141 = g_SavedWord141;
  std::memcpy(s->name1, g_Name1, kSaveNameSize);
  std::memcpy(s->name2, g_Name2, kSaveNameSize);
  std::memcpy(s->vars, g_ScriptVars, sizeof s->vars);
  std::memcpy(s->call_stack, g_CallStack, sizeof s->call_stack);
  s->call_depth = g_CallDepth;
  // A pending resume offset wins over the read position: with g_ResumeOffset 500 and g_ScriptPc
  // 620 the record continues at 500, and with g_ResumeOffset 0 it continues at 620. Zero therefore
  // means that nothing is pending.
  s->continue_offset = g_ResumeOffset != 0 ? g_ResumeOffset : g_ScriptPc;
  s->resume_offset = g_ResumeOffset;
  s->resume_code = g_ResumeOp;
  s->msg_item_count = g_MsgItemCount;
  s->msg_items_done = g_MsgItemsDone;
  s->message_id = g_MessageId;
  // Taken from g_GameModeSaved, not from g_GameMode, although a load writes the value into
  // g_GameMode.
  s->game_mode = g_GameModeSaved;
  s->result = g_Result;
  // Numbers and loop counts are stored as they stand, even for sounds that will not be restarted;
  // ApplySaveState decides which of them play again.
  s->se_no = static_cast<uint32_t>(g_SeNo);
  s->bgm_no = static_cast<uint32_t>(g_BgmNo);
  s->se_loops = static_cast<uint32_t>(g_SeLoops);
  s->bgm_loops = static_cast<uint32_t>(g_BgmLoops);
  s->vse_no = static_cast<uint32_t>(g_VseNo);
  s->vse_loops = static_cast<uint32_t>(g_VseLoops);
  s->pair72[0] = g_SavedPair72[0];
  s->pair72[1] = g_SavedPair72[1];
  s->text_color = static_cast<uint32_t>(g_TextColor);
  s->shadow_color = static_cast<uint32_t>(g_ShadowColor);
  s->font_size = static_cast<uint32_t>(g_FontSize);
  s->font_weight = static_cast<uint32_t>(g_FontWeight);
  s->font_kind = g_FontKind;
  std::memcpy(s->msg_lines, g_MsgLines, sizeof s->msg_lines);
  s->pending_plate = static_cast<uint32_t>(g_PendingNamePlate);
  s->speaker = g_Speaker;
  s->frame_alt = g_MsgFrameAlt;
  s->window_open = g_MsgWindowOpen;
  std::memcpy(s->scene, g_SceneLayers, sizeof s->scene);
  s->force_redraw = static_cast<uint32_t>(g_ForceRedraw);
  std::memcpy(s->rewind, g_RewindRing, sizeof s->rewind);
  s->rewind_index = g_RewindIndex;
  for (int i = 0; i < kBacklogEntries; ++i) s->backlog[i] = g_BacklogRing[i];
  s->backlog_view = g_BacklogView;
  s->backlog_busy = g_BacklogBusy;
  std::memcpy(s->choice_layout, g_ChoiceLayout, sizeof s->choice_layout);
  std::memcpy(s->speaker_state, g_SpeakerState, sizeof s->speaker_state);
  std::memcpy(s->visit_counters, g_VisitCounters, sizeof s->visit_counters);
  std::memcpy(s->full_pic_name, g_FullPicName, kSaveFullPicNameSize);
  s->full_pic_param1 = g_FullPicParam1;
  s->full_pic_param2 = g_FullPicParam2;
  s->msg_voice_no = g_MsgVoiceNo;
  s->msg_voice_id = g_MsgVoiceId;
  s->msg_voice_group = g_MsgVoiceGroup;
  std::memcpy(s->color_effects, g_ColorEffects, sizeof s->color_effects);
  s->color_effect_count = static_cast<uint32_t>(g_ColorEffectCount);
  s->scroll[0] = g_BgScrollX;
  s->scroll[1] = g_BgScrollY;
  s->scroll[2] = g_BgScrollWords[0];
  s->scroll[3] = g_BgScrollWords[1];
  // Shifted by one: g_CharX[1] to g_CharX[5] fill char_x[0] to char_x[4], and entry 0 is not
  // saved. TakeFields undoes the same shift.
  for (int i = 0; i < 5; ++i) s->char_x[i] = g_CharX[i + 1];
  std::memcpy(s->battle_counters, g_BattleCounters, sizeof s->battle_counters);
  std::memcpy(s->battle_extra, g_BattleExtra, sizeof s->battle_extra);
}

// Each value goes to its own offset from SaveOffset, not to a moving cursor, so the writes do not
// depend on each other's order once the buffer is cleared. A field forgotten here ends up as zero
// in the record, not as leftover bytes.
void EncodeSaveRecord(const SaveState& s, uint8_t* out) {
  namespace O = SaveOffset;
  std::memset(out, 0, kSaveRecordSize);  // the zero fields and the backlog's tail
  std::memcpy(out + O::kThumb, s.thumb, kSaveThumbSize);
  const uint16_t date[5] = {s.date.year, s.date.month, s.date.day, s.date.hour, s.date.minute};
  for (int i = 0; i < 5; ++i) PutU16(out + O::kDate + 2 * i, date[i]);
  std::memcpy(out + O::kLabel, s.label, kSaveLabelSize);
  std::memcpy(out + O::kTitle, s.title, kSaveTitleSize);
  PutU32(out + O::kWord141, s.word141);
  std::memcpy(out + O::kName1, s.name1, kSaveNameSize);
  std::memcpy(out + O::kName2, s.name2, kSaveNameSize);
  // The last variable, number 1023, lands at 69320 + 2046 = 71366 and ends at 71368, where the
  // call stack begins.
  for (int i = 0; i < kSaveVarCount; ++i) PutU16(out + O::kVars + 2 * i, s.vars[i]);
  // All 128 entries are written whatever the depth, so those at or above call_depth hold whatever
  // the stack still contained. The check on loading looks only at entries below the depth.
  for (int i = 0; i < kSaveCallStack; ++i) PutU32(out + O::kCallStack + 4 * i, s.call_stack[i]);
  out[O::kCallDepth] = s.call_depth;
  PutU32(out + O::kContinue, s.continue_offset);
  PutU32(out + O::kResumeOffset, s.resume_offset);
  PutU32(out + O::kResumeCode, s.resume_code);
  PutU32(out + O::kMsgItemCount, s.msg_item_count);
  PutU32(out + O::kMsgItemsDone, s.msg_items_done);
  PutI32(out + O::kMessageId, s.message_id);
  out[O::kGameMode] = s.game_mode;
  out[O::kResult] = s.result;
  PutU32(out + O::kSeNo, s.se_no);
  PutU32(out + O::kBgmNo, s.bgm_no);
  PutU32(out + O::kSeLoops, s.se_loops);
  PutU32(out + O::kBgmLoops, s.bgm_loops);
  PutU32(out + O::kVseNo, s.vse_no);
  PutU32(out + O::kVseLoops, s.vse_loops);
  PutU32(out + O::kPair72, s.pair72[0]);
  PutU32(out + O::kPair72 + 4, s.pair72[1]);
  PutU32(out + O::kColours, s.text_color);
  PutU32(out + O::kColours + 4, s.shadow_color);
  PutU32(out + O::kFont, s.font_size);
  PutU32(out + O::kFont + 4, s.font_weight);
  out[O::kFontKind] = s.font_kind;
  std::memcpy(out + O::kMsgLines, s.msg_lines, sizeof s.msg_lines);
  PutU32(out + O::kPendingPlate, s.pending_plate);
  // Three single bytes share this row, at 72356, 72357 and 72358. The scene layers then start at
  // the odd offset 72359, which is why words are stored through the Put helpers and not through
  // wider pointers.
  out[O::kSpeakerBytes] = s.speaker;
  out[O::kSpeakerBytes + 1] = s.frame_alt;
  out[O::kSpeakerBytes + 2] = s.window_open;
  // The layers are 380 bytes apart: the last one starts at 72359 + 3 x 380 = 73499 and ends at
  // 73879, the start of kForceRedraw.
  for (size_t i = 0; i < kSceneLayerCount; ++i)
    WriteSceneLayer(s.scene[i], out + O::kSceneLayers + i * kSceneLayerSize);
  PutU32(out + O::kForceRedraw, s.force_redraw);
  // The whole ring is stored, in slot order and not by age; rewind_index is kept next to it. Its
  // 40 snapshots of 1692 bytes take 67680, which leads from 73883 to kRewindIndex at 141563.
  for (int i = 0; i < kRewindRingSize; ++i)
    WriteRewindSnapshot(s.rewind[i], out + O::kRewindRing + i * kRewindRecordSize);
  PutI32(out + O::kRewindIndex, s.rewind_index);
  // The 200 entries end at 141571 + 4000 = 145571. The 20 bytes from there to kBacklogView at
  // 145591 are not written again and stay zero from the memset.
  for (int i = 0; i < kBacklogEntries; ++i)
    WriteBacklogEntry(s.backlog[i], out + O::kBacklog + i * kBacklogEntrySize);
  WriteBacklogView(s.backlog_view, out + O::kBacklogView);
  PutU32(out + O::kBacklogBusy, s.backlog_busy);
  for (int i = 0; i < kSaveChoiceWords; ++i) PutU32(out + O::kChoiceLayout + 4 * i, s.choice_layout[i]);
  for (int i = 0; i < kSaveSpeakerStates; ++i) PutU32(out + O::kSpeakerState + 4 * i, s.speaker_state[i]);
  for (int i = 0; i < kSaveVisitCounters; ++i)
    PutU32(out + O::kVisitCounters + 4 * i, s.visit_counters[i]);
  std::memcpy(out + O::kFullPicName, s.full_pic_name, kSaveFullPicNameSize);
  PutI32(out + O::kFullPicParams, s.full_pic_param1);
  PutI32(out + O::kFullPicParams + 4, s.full_pic_param2);
  PutI32(out + O::kMsgVoice, s.msg_voice_no);
  PutI32(out + O::kMsgVoice + 4, s.msg_voice_id);
  PutI32(out + O::kMsgVoice + 8, s.msg_voice_group);
  // Every slot is written, including those beyond color_effect_count, so the block keeps its fixed
  // size: 32 x 48 = 1536 bytes, from 154259 to 155795.
  for (int i = 0; i < kColorEffectSlots; ++i) {
    uint8_t* p = out + O::kColorEffects + i * kSaveColorEffectSize;
    const ColorEffect& e = s.color_effects[i];
    std::memcpy(p, e.name, sizeof e.name);
    std::memcpy(p + sizeof e.name, e.effect, sizeof e.effect);
    // The length takes the last 4 of the slot's 48 bytes, at offset 44, right after the two
    // arrays.
    PutI32(p + sizeof e.name + sizeof e.effect, e.length);
  }
  PutU32(out + O::kColorEffectCount, s.color_effect_count);
  for (int i = 0; i < 4; ++i) PutI32(out + O::kScroll + 4 * i, s.scroll[i]);
  for (int i = 0; i < 5; ++i) PutI32(out + O::kCharX + 4 * i, s.char_x[i]);
  // Walks the 9 x 5 x 2 array as 90 values in memory order: row, then pair, then the two values of
  // the pair. Entry [1][2][1] is number 10 + 4 + 1 = 15 and goes to 155835 + 60 = 155895.
  const int32_t* counters = &s.battle_counters[0][0][0];
  for (int i = 0; i < kSaveBattleRows * kSaveBattlePairs * 2; ++i)
    PutI32(out + O::kBattleCounters + 4 * i, counters[i]);
  // The same flattening for 3 x 3 values. The last one starts at 156195 + 32 = 156227, and its 4
  // bytes end exactly at the record's size of 156231.
  const int32_t* extra = &s.battle_extra[0][0];
  for (int i = 0; i < kSaveBattleCount * 3; ++i) PutI32(out + O::kBattleExtra + 4 * i, extra[i]);
}

void DataSave(const SaveDate& date, const char* label, uint8_t* out) {
  // Kept on the heap because the state is larger than 150,000 bytes, a heavy load for a stack
  // frame.
  auto s = std::make_unique<SaveState>();
  // Has to come before the date and label are set, since it clears the whole state first and would
  // wipe them. The buffer out is not touched until EncodeSaveRecord runs.
  CaptureSaveState(s.get());
  s->date = date;
  CopyCut(s->label, kSaveLabelSize, label);
  EncodeSaveRecord(*s, out);
}
