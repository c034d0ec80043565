// The save record's reader and the checks a record passes before it may be loaded.
#include <cstring>

#include "save/save_bytes.h"
#include "save/save_record.h"
#include "script/message_command.h"
#include "shell/game_state.h"

using namespace save_bytes;

// Turns the bytes of one save record into a SaveState and decides whether that state may be
// loaded. DecodeSaveRecord reads each field from its own offset and refuses only a null or short
// buffer; it does not judge the values. CheckSaveState then tests the decoded fields against fixed
// limits and the script's size, and gives the first refusal it meets or kNone. It must follow a
// decode that returned true, because a refused buffer leaves the caller's state untouched.
bool DecodeSaveRecord(const uint8_t* in, size_t size, SaveState* s) {
  namespace O = SaveOffset;
  if (in == nullptr || size < kSaveRecordSize) return false;
  // Clears the state bytewise, so whatever no line below fills reads as zero. SaveState must stay
  // a type that can be cleared this way: a std::string member or a virtual function would be
  // wrecked here.
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  std::memcpy(s->thumb, in + O::kThumb, kSaveThumbSize);
  // The pointers stand in record order, two bytes each: year at +0, month at +2, up to minute at
  // +8. LoadSlot reads the month at +2 by itself, so this order must not change.
  uint16_t* date[5] = {&s->date.year, &s->date.month, &s->date.day, &s->date.hour, &s->date.minute};
  for (int i = 0; i < 5; ++i) *date[i] = GetU16(in + O::kDate + 2 * i);
  std::memcpy(s->label, in + O::kLabel, kSaveLabelSize);  // not always NUL-terminated
  std::memcpy(s->title, in + O::kTitle, kSaveTitleSize);
  CutField(s->title, kSaveTitleSize);
  s->word141 = GetU32(in + O::kWord141);
  std::memcpy(s->name1, in + O::kName1, kSaveNameSize);
  CutField(s->name1, kSaveNameSize);
  std::memcpy(s->name2, in + O::kName2, kSaveNameSize);
  CutField(s->name2, kSaveNameSize);
  for (int i = 0; i < kSaveVarCount; ++i) s->vars[i] = GetU16(in + O::kVars + 2 * i);
  for (int i = 0; i < kSaveCallStack; ++i) s->call_stack[i] = GetU32(in + O::kCallStack + 4 * i);
  s->call_depth = in[O::kCallDepth];
  s->continue_offset = GetU32(in + O::kContinue);
  s->resume_offset = GetU32(in + O::kResumeOffset);
  s->resume_code = GetU32(in + O::kResumeCode);
  s->msg_item_count = GetU32(in + O::kMsgItemCount);
  s->msg_items_done = GetU32(in + O::kMsgItemsDone);
  s->message_id = GetI32(in + O::kMessageId);
  s->game_mode = in[O::kGameMode];
  s->result = in[O::kResult];
  s->se_no = GetU32(in + O::kSeNo);
  s->bgm_no = GetU32(in + O::kBgmNo);
  s->se_loops = GetU32(in + O::kSeLoops);
  s->bgm_loops = GetU32(in + O::kBgmLoops);
  s->vse_no = GetU32(in + O::kVseNo);
  s->vse_loops = GetU32(in + O::kVseLoops);
  s->pair72[0] = GetU32(in + O::kPair72);
  s->pair72[1] = GetU32(in + O::kPair72 + 4);
  s->text_color = GetU32(in + O::kColours);
  s->shadow_color = GetU32(in + O::kColours + 4);
  s->font_size = GetU32(in + O::kFont);
  s->font_weight = GetU32(in + O::kFont + 4);
  s->font_kind = in[O::kFontKind];
  std::memcpy(s->msg_lines, in + O::kMsgLines, sizeof s->msg_lines);
  for (auto& line : s->msg_lines) CutField(line, kSaveMsgLineSize);
  s->pending_plate = GetU32(in + O::kPendingPlate);
  s->speaker = in[O::kSpeakerBytes];
  s->frame_alt = in[O::kSpeakerBytes + 1];
  s->window_open = in[O::kSpeakerBytes + 2];
  // The step is the size in the record, not sizeof the struct, so the struct in memory may be laid
  // out differently. The rewind ring and the backlog below work the same way.
  for (size_t i = 0; i < kSceneLayerCount; ++i)
    ReadSceneLayer(in + O::kSceneLayers + i * kSceneLayerSize, kSceneLayerSize, &s->scene[i]);
  s->force_redraw = GetU32(in + O::kForceRedraw);
  for (int i = 0; i < kRewindRingSize; ++i)
    ReadRewindSnapshot(in + O::kRewindRing + i * kRewindRecordSize, kRewindRecordSize, &s->rewind[i]);
  s->rewind_index = GetI32(in + O::kRewindIndex);
  for (int i = 0; i < kBacklogEntries; ++i)
    ReadBacklogEntry(in + O::kBacklog + i * kBacklogEntrySize, kBacklogEntrySize, &s->backlog[i]);
  ReadBacklogView(in + O::kBacklogView, kBacklogViewSize, &s->backlog_view);
  s->backlog_busy = GetU32(in + O::kBacklogBusy);
  for (int i = 0; i < kSaveChoiceWords; ++i) s->choice_layout[i] = GetU32(in + O::kChoiceLayout + 4 * i);
  for (int i = 0; i < kSaveSpeakerStates; ++i) s->speaker_state[i] = GetU32(in + O::kSpeakerState + 4 * i);
  for (int i = 0; i < kSaveVisitCounters; ++i) s->visit_counters[i] = GetU32(in + O::kVisitCounters + 4 * i);
  std::memcpy(s->full_pic_name, in + O::kFullPicName, kSaveFullPicNameSize);
  CutField(s->full_pic_name, kSaveFullPicNameSize);
  s->full_pic_param1 = GetI32(in + O::kFullPicParams);
  s->full_pic_param2 = GetI32(in + O::kFullPicParams + 4);
  s->msg_voice_no = GetI32(in + O::kMsgVoice);
  s->msg_voice_id = GetI32(in + O::kMsgVoice + 4);
  s->msg_voice_group = GetI32(in + O::kMsgVoice + 8);
  for (int i = 0; i < kColorEffectSlots; ++i) {
    // The sizes of the name and effect arrays fix the layout: effect follows name at once and
    // length follows both. Resizing either array would shift what is read from existing records.
    const uint8_t* p = in + O::kColorEffects + i * kSaveColorEffectSize;
    ColorEffect& e = s->color_effects[i];
    std::memcpy(e.name, p, sizeof e.name);  // a full 8-byte prefix has no NUL by design
    std::memcpy(e.effect, p + sizeof e.name, sizeof e.effect);
    CutField(e.effect, sizeof e.effect);
    e.length = GetI32(p + sizeof e.name + sizeof e.effect);
  }
  s->color_effect_count = GetU32(in + O::kColorEffectCount);
  for (int i = 0; i < 4; ++i) s->scroll[i] = GetI32(in + O::kScroll + 4 * i);
  for (int i = 0; i < 5; ++i) s->char_x[i] = GetI32(in + O::kCharX + 4 * i);
  // Fills the three dimensions as one flat run, last index fastest, so reordering them would give
  // existing records another meaning.
  int32_t* counters = &s->battle_counters[0][0][0];
  for (int i = 0; i < kSaveBattleRows * kSaveBattlePairs * 2; ++i)
    counters[i] = GetI32(in + O::kBattleCounters + 4 * i);
  int32_t* extra = &s->battle_extra[0][0];
  for (int i = 0; i < kSaveBattleCount * 3; ++i) extra[i] = GetI32(in + O::kBattleExtra + 4 * i);
  return true;
}

namespace {

// An accept list: CheckSaveState refuses a record whose mode is not in it, so a new mode that can
// be saved has to be added here.
bool KnownGameMode(uint8_t mode) {
  using namespace GameMode;
  for (uint8_t m : {kReading, kLoadScreen, kSuspended, kMusicRoom, kGallery, kSceneReplay,
                    kPictureMenu, kSelectWait, kSelect, kStaffRoll, kSaveScreen, kTextEntry,
                    kWindowHidden, kWaiting, kSettings1, kSettings2, kBacklog, kMessageDialog,
                    kViewerButtons, kDropDown, kBattleSelect}) {
    if (m == mode) return true;
  }
  return false;
}

}  // namespace

SaveRefusal CheckSaveState(const SaveState& s, uint32_t script_size) {
  if (SaveDateEmpty(s.date)) return SaveRefusal::kEmptyDate;
  // Has to come before the loop that uses the depth as its bound. A full stack, depth equal to
  // kSaveCallStack, is allowed.
  if (s.call_depth > kSaveCallStack) return SaveRefusal::kCallDepth;
  // The end itself is outside: with a script size of 1000, offset 999 passes and 1000 does not.
  auto inside = [script_size](uint32_t offset) { return offset < script_size; };
  for (int i = 0; i < s.call_depth; ++i) {
    if (!inside(s.call_stack[i])) return SaveRefusal::kScriptOffset;
  }
  if (!inside(s.continue_offset)) return SaveRefusal::kScriptOffset;
  // Zero is let through here and in the rewind and backlog entries below, so an entry without an
  // offset does not refuse the record.
  if (s.resume_offset != 0 && !inside(s.resume_offset)) return SaveRefusal::kScriptOffset;
  for (const RewindSnapshot& r : s.rewind) {
    if (r.script_offset != 0 && !inside(r.script_offset)) return SaveRefusal::kScriptOffset;
  }
  for (const BacklogEntry& e : s.backlog) {
    if (e.offset != 0 && !inside(e.offset)) return SaveRefusal::kScriptOffset;
  }
  if (!KnownGameMode(s.game_mode)) return SaveRefusal::kGameMode;
  if (!MessageIdValid(s.message_id)) return SaveRefusal::kMessageId;
  // Equal is fine: 3 items done of 3 passes, 4 of 3 is refused.
  if (s.msg_items_done > s.msg_item_count) return SaveRefusal::kMessageItems;
  if (!BacklogIndexValid(s.backlog_view.top) || !BacklogIndexValid(s.backlog_view.write))
    return SaveRefusal::kBacklogIndex;
  if (s.color_effect_count > static_cast<uint32_t>(kColorEffectSlots)) return SaveRefusal::kColorEffectCount;
  // A named character slot may have any depth code: in a save from before the moves recorded
  // theirs, a character they brought in keeps the code its slot had (0 in a new game), and
  // whatever reads the codes takes only 1..3.
  return SaveRefusal::kNone;
}
