// The save record: one fixed block of 156,231 bytes, little-endian, that holds a thumbnail, the
// date, a label, the chapter title and the whole state needed to go on playing. It is serialised
// into one buffer and parsed from one, field by field at the offsets below (no struct dumps).
//
// Script positions are stored as offsets from the start of the scenario, so a record stays valid
// wherever the scenario is loaded. Fields described as zero are written as zero and not read.
//
// A record read back is outside input: DecodeSaveRecord parses it into a SaveState (nothing live
// is touched), CheckSaveState decides whether it may be loaded, and only then DataLoad applies it.
// Strings without a NUL are cut inside their fields on a character boundary, not refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/color_effects.h"
#include "script/backlog_ring.h"
#include "script/rewind_ring.h"
#include "script/scene_layers.h"

constexpr size_t kSaveRecordSize = 156231;
constexpr size_t kSaveThumbSize = 69120;   // 120 x 144 BGRA, rows bottom-up
constexpr size_t kSaveLabelSize = 24;
constexpr size_t kSaveTitleSize = 128;
constexpr size_t kSaveNameSize = 17;
constexpr int kSaveVarCount = 1024;
constexpr int kSaveCallStack = 128;
constexpr int kSaveMsgLines = 4;
constexpr size_t kSaveMsgLineSize = 96;
constexpr int kSaveChoiceWords = 8;
constexpr int kSaveSpeakerStates = 4;
constexpr int kSaveVisitCounters = 2048;
constexpr size_t kSaveFullPicNameSize = 260;
constexpr int kSaveBattleRows = 9, kSaveBattlePairs = 5, kSaveBattleCount = 3;
constexpr size_t kSaveBacklogTail = 20;    // zero bytes after the 200 backlog entries
constexpr size_t kSaveColorEffectSize = 48;

// Where each field of the record starts (the rows of the layout; a row of several words keeps
// them in the order given). The date and the label are not restored by a load: DataLoad begins
// at kTitle.
namespace SaveOffset {
constexpr size_t kThumb = 0;
constexpr size_t kDate = 69120;           // u16 year, month, day, hour, minute
constexpr size_t kLabel = 69130;
constexpr size_t kTitle = 69154;
constexpr size_t kWord141 = 69282;        // the value last set by script command 141; not read
constexpr size_t kName1 = 69286;
constexpr size_t kName2 = 69303;
constexpr size_t kVars = 69320;           // u16 each
constexpr size_t kCallStack = 71368;      // u32 script offsets, all 128
constexpr size_t kZero71880 = 71880;
constexpr size_t kCallDepth = 71884;      // u8
constexpr size_t kContinue = 71885;       // the pending resume offset if set, else the read position
constexpr size_t kResumeOffset = 71889;
constexpr size_t kResumeCode = 71893;
constexpr size_t kMsgItemCount = 71897;
constexpr size_t kMsgItemsDone = 71901;
constexpr size_t kMessageId = 71905;      // i32, -1 none
constexpr size_t kGameMode = 71909;       // u8 the game mode to return to
constexpr size_t kResult = 71910;         // u8
constexpr size_t kZero71911 = 71911;      // two u32
constexpr size_t kSeNo = 71919;           // the sound numbers playing and their loop counts
constexpr size_t kBgmNo = 71923;
constexpr size_t kSeLoops = 71927;
constexpr size_t kBgmLoops = 71931;
constexpr size_t kVseNo = 71935;
constexpr size_t kVseLoops = 71939;
constexpr size_t kPair72 = 71943;         // two u32 of script command 72
constexpr size_t kColours = 71951;        // u32 text colour, shadow colour
constexpr size_t kFont = 71959;           // u32 size, weight
constexpr size_t kFontKind = 71967;       // u8
constexpr size_t kMsgLines = 71968;       // 4 x 96
constexpr size_t kPendingPlate = 72352;
constexpr size_t kSpeakerBytes = 72356;   // u8 speaker, alternate frame, window open
constexpr size_t kSceneLayers = 72359;    // 4 x 380
constexpr size_t kForceRedraw = 73879;
constexpr size_t kRewindRing = 73883;     // 40 x 1692
constexpr size_t kRewindIndex = 141563;   // i32, -2 live
constexpr size_t kZero141567 = 141567;
constexpr size_t kBacklog = 141571;       // 200 x 20, then 20 zero bytes
constexpr size_t kBacklogView = 145591;
constexpr size_t kBacklogBusy = 145735;
constexpr size_t kChoiceLayout = 145739;  // 8 x u32
constexpr size_t kSpeakerState = 145771;  // 4 x u32
constexpr size_t kVisitCounters = 145787; // 2048 x u32
constexpr size_t kFullPicName = 153979;
constexpr size_t kFullPicParams = 154239; // i32 x 2
constexpr size_t kMsgVoice = 154247;      // i32 number, id, group
constexpr size_t kColorEffects = 154259;  // 32 x 48
constexpr size_t kColorEffectCount = 155795;
constexpr size_t kScroll = 155799;        // x target, y target, two more words
constexpr size_t kCharX = 155815;         // entries 1..5
constexpr size_t kBattleCounters = 155835;  // 9 x 5 x 2 i32
constexpr size_t kBattleExtra = 156195;     // 3 x 3 i32
constexpr size_t kEnd = 156231;
}  // namespace SaveOffset

struct SaveDate {
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// A record whose date is empty holds no save.
inline bool SaveDateEmpty(const SaveDate& d) { return d.year == 0 || d.month == 0; }
// The local time as a record date.
SaveDate SaveDateNow();

// One record as values. Offsets are script offsets (not pointers).
struct SaveState {
  uint8_t thumb[kSaveThumbSize];
  SaveDate date;
  char label[kSaveLabelSize];
  char title[kSaveTitleSize];
  uint32_t word141;
  char name1[kSaveNameSize], name2[kSaveNameSize];
  uint16_t vars[kSaveVarCount];
  uint32_t call_stack[kSaveCallStack];
  uint8_t call_depth;
  uint32_t continue_offset;
  uint32_t resume_offset;
  uint32_t resume_code;
  uint32_t msg_item_count, msg_items_done;
  int32_t message_id;
  uint8_t game_mode;
  uint8_t result;
  uint32_t se_no, bgm_no, se_loops, bgm_loops, vse_no, vse_loops;
  uint32_t pair72[2];
  uint32_t text_color, shadow_color;
  uint32_t font_size, font_weight;
  uint8_t font_kind;
  char msg_lines[kSaveMsgLines][kSaveMsgLineSize];
  uint32_t pending_plate;
  uint8_t speaker, frame_alt, window_open;
  SceneLayer scene[kSceneLayerCount];
  uint32_t force_redraw;
  RewindSnapshot rewind[kRewindRingSize];
  int32_t rewind_index;
  BacklogEntry backlog[kBacklogEntries];
  BacklogView backlog_view;
  uint32_t backlog_busy;
  uint32_t choice_layout[kSaveChoiceWords];
  uint32_t speaker_state[kSaveSpeakerStates];
  uint32_t visit_counters[kSaveVisitCounters];
  char full_pic_name[kSaveFullPicNameSize];
  int32_t full_pic_param1, full_pic_param2;
  int32_t msg_voice_no, msg_voice_id, msg_voice_group;
  ColorEffect color_effects[kColorEffectSlots];
  uint32_t color_effect_count;
  int32_t scroll[4];
  int32_t char_x[5];
  int32_t battle_counters[kSaveBattleRows][kSaveBattlePairs][2];
  int32_t battle_extra[kSaveBattleCount][3];
};

// The last two words of the background scroll state (the record's scroll[2] and scroll[3]); only
// the record keeps them.
extern int32_t g_BgScrollWords[2];

// The live game state as a record (the thumbnail from the engine's buffer; date and label
// zero). The call stack, the read position and the resume offset become script offsets.
void CaptureSaveState(SaveState* s);
// Writes the whole record into out (kSaveRecordSize bytes).
void EncodeSaveRecord(const SaveState& s, uint8_t* out);
// Parses a record; false when size is short of a whole record. Strings come back NUL-terminated
// (cut on a character boundary inside their fields).
bool DecodeSaveRecord(const uint8_t* in, size_t size, SaveState* s);

// Why a record may not be loaded (kNone: it may).
enum class SaveRefusal {
  kNone,
  kEmptyDate,
  kCallDepth,         // above 128
  kScriptOffset,      // a call-stack entry below the depth, the continue, resume, rewind or backlog offset
  kGameMode,          // not a mode of the game
  kMessageId,         // not -1 and not below 81,920
  kMessageItems,      // items done above the item count
  kBacklogIndex,      // the view's top or write index outside 0..200
  kColorEffectCount,  // above 32
};
// The checks against the scenario of script_size bytes. The rewind ring is not refused for its
// replay position or depth codes: the load repairs those (RewindRepairRing), and each of its
// records is checked again before a rewind restores it.
SaveRefusal CheckSaveState(const SaveState& s, uint32_t script_size);

// The record of the live state with the date and the label (cut to 24 bytes): capture and encode.
void DataSave(const SaveDate& date, const char* label, uint8_t* out);
// Loads a whole record (kSaveRecordSize bytes at record): parsed and checked against the loaded
// scenario first; a refused record shows the damaged-data message, changes nothing and gives
// false. Otherwise the live state becomes the record's (sounds restarted, the scene rebuilt, the
// scenario read again) and it gives true.
bool DataLoad(const uint8_t* record, size_t size);
// DataLoad's two halves, for the loads that do more between them: the record parsed and checked
// (nullptr after the damaged-data message), and the live state made the record's.
std::unique_ptr<SaveState> ReadLoadableRecord(const uint8_t* record, size_t size);
void ApplySaveState(const SaveState& s);
