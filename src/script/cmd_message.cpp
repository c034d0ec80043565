// The message command (80), item by item, and the page end (90).
#include <cstring>

#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "save/options.h"
#include "script/backlog_ring.h"
#include "script/cmd_screens.h"
#include "script/cmd_text.h"
#include "script/image.h"
#include "script/message_command.h"
#include "script/message_state.h"
#include "script/message_window.h"
#include "script/play_control.h"
#include "script/rewind_ring.h"
#include "script/script_state.h"
#include "script/voice_wait.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/utilities.h"
#include "shell/waits.h"
#include "sound/sound_control.h"
#include "text/waku_bar.h"

char g_MsgBuf[kMsgBufSize] = {};
uint32_t g_MsgItemCount = 0;
// Moves only when a page or the message ends, not with each item. While a page is being built it
// is therefore the index of that page's first item, which the backlog stores as first_item.
uint32_t g_MsgItemsDone = 0;
int32_t g_PageTextBytes = 0;
uint8_t g_PageVoice = 0;
uint32_t g_LastTextsOffset = 0;
uint8_t g_Speaker = 0;
uint32_t g_SpeakerState[kSpeakerStates] = {};
int32_t g_MessageId = -1;
uint32_t g_TimedInputDeadline = 0;
uint8_t g_ScriptWaiting = 0;

namespace {

constexpr uint32_t kNoClip = 0xFFFFFFFFu;
constexpr uint32_t kVoiceFlagBit = 1u << 16;  // the page's voice flag in a record's effect count
constexpr int kLinesPerPage = 4;

enum class PageStop { kFull, kPageEnd, kMessageEnd };

bool Live() { return !RewindReplaying(); }

// Extras scene replay with EXHSINVMSG: pages without a voice are neither drawn nor waited for.
bool HidesVoicelessPages() { return g_ExtraMode == 3 && g_OptExHsInvMsg != 0; }

void ClearTextPlanes() {
  if (g_Gfx != nullptr) g_Gfx->ClearTextPlanes();
}

void UploadTextPlanes() {
  if (g_Gfx != nullptr) g_Gfx->UploadTextPlanes();
}

// The newest record's effect count carries the page's voice flag in bit 16; its low bits keep
// the count.
void MarkPageVoice() {
  // A count of 3 on a voiced page reads 0x10003; clearing the flag gives 3 again.
  uint32_t& field = g_RewindRing[kRewindNewest].effect_count;
  field = g_PageVoice != 0 ? (field | kVoiceFlagBit) : (field & ~kVoiceFlagBit);
}

// The entry being written: empty, no voice; at 200 the index wraps first.
void StartBacklogEntry() {
  if (g_BacklogOn == 0) return;
  BacklogWrapIndex();
}

// The page's entry takes the read position (the page's first item); an entry before it that
// holds the same position is the same page entered again and is used again.
void PlaceBacklogEntry() {
  if (!BacklogRecording()) return;
  const int32_t previous = BacklogPrevious();
  if (previous >= 0 && g_BacklogRing[previous].offset == g_ScriptPc) {
    g_BacklogWrite = previous;
    BacklogClear(previous);
  }
  BacklogCurrent().offset = g_ScriptPc;
}

void NoteSpeakerInBacklog() {
  if (BacklogRecording()) BacklogCurrent().name_index = GetSpeakerNameIndex(g_Speaker);
}

void EndOfReplay() {
  // The switch is 0 only when both the option and the read state are 0.
  g_ScriptSwitch143 = (g_OptMidoku == 0 && g_MsgReadState == 0) ? 0 : 1;
  if (g_ReadMode > 0 || g_SkipKeyHeld == 1) {
    SyncSoundAfterSkip();
    // Only a positive mode is reset; a negative one, which ends its pages through AutoWait,
    // carries on into live play.
    if (g_ReadMode > 0) g_ReadMode = 0;
    ClearTextPlanes();
  }
}

// CmdMessage calls this before it reads or resets anything, so the record holds the state on
// entry: for a resumed page, the items already done and the resume code.
void RecordEntrySnapshot(uint32_t offset) {
  RewindSnapshot* rec = RewindRecordScene(RewindType::kMessage, offset);
  rec->item_count = g_MsgItemCount;
  rec->items_done = g_MsgItemsDone;
  rec->speaker = g_Speaker;
  rec->speaker_state = SpeakerStateOf(g_Speaker);
  rec->resume_code = g_ResumeOp;
}

bool SkipKeyDown() {
  // The top bit of the key state means the key is down at this moment. The cast keeps the sign of
  // the 16-bit result out of the test.
  return (static_cast<uint16_t>(plat::GetAsyncKeyState(g_OptSkipKey & 0xFF)) & 0x8000u) != 0;
}

// ---- Items ---------------------------------------------------------------------------------

void NameItem() {
  if (g_MsgWindowOpen == 0) OpenMessageWindow(1);
  if (WakuBar* bar = MessageWindowBar()) {
    WakuBarEnableControl(bar, 9, 0);
    g_Gfx->m_msgLayer.ClearVoiceButton();
  }
  // A new name drops the voice of the speaker before. With g_OptVoice at 1 the voice waits of W0
  // and W1 do nothing until a V item sets it from its group.
  g_MsgVoiceNo = g_MsgVoiceId = g_MsgVoiceGroup = -1;
  g_OptVoice = 1;
  // The number follows the letter, so "N12" makes speaker 12 current.
  g_Speaker = static_cast<uint8_t>(ParseOptionNumber(g_MsgBuf + 1));
  const bool nobody = SpeakerIsNobody(g_Speaker);
  if (nobody && g_VoicePlaying == 0) UnduckAfterVoice();
  if (!(HidesVoicelessPages() && nobody)) ShowSpeakerName(g_Speaker);
  NoteSpeakerInBacklog();
}

void VoiceItem() {
  g_PageVoice = 1;
  StopVoice();
  // The archive word and the 32-bit clip follow the item's string in the stream. These 6 bytes are
  // read even when the voice will not play, so that the next item starts in the right place.
  const uint16_t archive = ScriptReadU16();
  const uint32_t clip = ScriptReadU32();
  if (g_ScriptFault) return;
  g_MsgVoiceNo = archive;
  g_MsgVoiceId = static_cast<int32_t>(clip);
  // An item shorter than "Vxx" has NUL for the missing code characters.
  char code[2] = {g_MsgBuf[1], 0};
  if (code[0] != '\0') code[1] = g_MsgBuf[2];
  // The entry is filled before the decision to play, so a voice passed over by skipping is still
  // in the backlog.
  if (BacklogRecording()) {
    BacklogEntry& e = BacklogCurrent();
    e.name_index = GetSpeakerNameIndex(g_Speaker);
    e.archive = static_cast<uint8_t>(archive);
    e.clip = clip;
    e.code[0] = code[0];
    e.code[1] = code[1];
    e.code[2] = '\0';
  }
  const int group = VoiceGroupOf(code);
  g_MsgVoiceGroup = group;
  // The group is 0 to 4, where 4 stands for a code in none of the lists, so g_VoiceGroupOff is
  // indexed with five values. A non-zero entry keeps the group silent.
  g_OptVoice = g_VoiceGroupOff[group];
  if (WakuBar* bar = MessageWindowBar(); bar != nullptr && g_OptVoice == 0) {
    WakuBarEnableControl(bar, 9, 1);
    g_Gfx->m_msgLayer.DrawVoiceButton();
  }
  // A positive read mode never plays a voice, and a negative one plays it only while
  // g_MsgReadState is 0.
  const bool plays = g_OptVoice == 0 && g_ReadMode <= 0 && (g_ReadMode == 0 || g_MsgReadState == 0) &&
                     clip != kNoClip && g_SkipKeyHeld != 1;
  if (!plays) return;
  // The voice player takes the speaker's code from bytes 2 and 3 of the item buffer.
  g_MsgBuf[2] = code[0];
  // The code was copied out earlier because byte 2 held its second character until it was
  // overwritten: "Vab" becomes "Vaab".
  g_MsgBuf[3] = code[1];
  PlayVoice(archive, static_cast<int32_t>(clip));
  if (g_VoicePlaying != 0) NoteMessageVoiceStart();
}

// One timed step: armed, a 1 ms sleep, then the wait of the given early-end kind. 1 when it
// ended early (or the program ends).
int WaitStep(uint32_t ms, uint32_t kind) {
  WaitTime(0, ms);
  plat::Sleep(1);
  return WaitTime(1, kind);
}

// The number picks the wait: 0 and 1 wait for the voice in 200 ms steps, and a larger one is a
// time in tenths of a second, so W25 waits up to 2500 ms. A negative number does nothing.
void WaitItem() {
  const int32_t k = ParseOptionNumber(g_MsgBuf + 1);
  if (k == 1) {
    if (g_OptVoice != 0) return;
    const VoiceWait voice;
    while (voice.GoesOn()) {
      if (WaitStep(200, 0) != 0) break;
    }
  } else if (k > 1) {
    // The cap keeps the product in 32 bits: 0x7FFFFF * 100 is 838,860,700.
    if (!IsSkipping()) WaitStep(static_cast<uint32_t>(k > 0x7FFFFF ? 0x7FFFFF : k) * 100, 0);
  } else if (k == 0) {
    // The state is 1 for as long as this wait lasts. If it turns 2 in between, the wait ends and
    // the voice is stopped, just as when a step ends early.
    g_EffectState = 1;
    if (g_OptVoice == 0) {
      const VoiceWait voice;
      while (voice.GoesOn()) {
        const int ended = WaitStep(200, 1);
        // When the program is ending, the loop is left without stopping the voice.
        if (g_Quitting != 0) break;
        if (ended != 0 || g_EffectState == 2) {
          StopVoice();
          g_SeLoops = 0;
          g_VoicePlaying = 0;
          break;
        }
      }
      WaitTime(0, 200);
      WaitTime(1, 0);
    }
    g_EffectState = 0;
  }
}

void PageEndItem() {
  g_EffectState = 0;
  RestorePendingTextSpeed();
  if (BacklogRecording()) {
    BacklogEntry& e = BacklogCurrent();
    e.name_index = GetSpeakerNameIndex(g_Speaker);
    e.style = g_FontKind;
    e.kind = kBacklogMessage;
    // EndOfPage moves g_MsgItemsDone only after this, so it still names the page's first item.
    e.first_item = static_cast<uint8_t>(g_MsgItemsDone);
  }
  UploadTextPlanes();
}

void TextItem(int line) {
  char expanded[kMsgBufSize];
  // The bytes are counted for a hidden line too; AutoWait gets the page's total.
  g_PageTextBytes += ExpandMessageVars(g_MsgBuf, expanded, sizeof expanded);
  if (!(HidesVoicelessPages() && g_PageVoice == 0)) PutMessageLine(expanded, line);
  if (BacklogRecording()) ++BacklogCurrent().lines;
}

// ---- The page's end ------------------------------------------------------------------------

CmdResult EndOfMessage() {
  if (BacklogRecording()) {
    BacklogCurrent().name_index = GetSpeakerNameIndex(g_Speaker);
    AdvanceBacklog();
  }
  // Clearing the resume code makes the next message command a first entry that reads its own
  // count. The last page is not waited for here: CmdPageEnd is the one that yields.
  g_ResumeOp = 0;
  g_MsgItemCount = g_MsgItemsDone = 0;
  SnapshotSpeaker();
  return CmdResult::Continue;
}

CmdResult EndOfPage(PageStop stop, uint32_t n, uint32_t i) {
  // g_ScriptPc already stands on item i, so these three values are all the next entry needs to go
  // on from there.
  g_ResumeOp = kResumeMessage;
  g_MsgItemCount = n;
  g_MsgItemsDone = i;
  // A full page keeps its entry: the next page is recorded in it.
  if (stop == PageStop::kPageEnd && BacklogRecording()) AdvanceBacklog();
  SnapshotSpeaker();
  if (stop == PageStop::kPageEnd) {
    if (Live()) MarkPageVoice();
    if (HidesVoicelessPages() && g_PageVoice == 0) return CmdResult::Continue;
  }
  // Skipping goes straight on, a read mode of 0 or more yields, and a negative mode goes on only
  // if AutoWait returns 1.
  if (IsSkipping()) return CmdResult::Continue;
  if (g_ReadMode >= 0) return CmdResult::Yield;
  return AutoWait(g_PageTextBytes) == 1 ? CmdResult::Continue : CmdResult::Yield;
}

}  // namespace

// Speakers 1 to 18 are somebody.
bool SpeakerIsNobody(uint32_t speaker) { return speaker == 0 || speaker >= 19; }

uint32_t SpeakerStateOf(uint32_t speaker) {
  return speaker < kSpeakerStates ? g_SpeakerState[speaker] : 0;
}

int VoiceGroupOf(const char code[2]) {
  for (int g = 0; g < 4; ++g) {
    for (const char* entry : g_VoiceGroupCodes[g]) {
      // Both characters must match, and the first group that lists the code wins. Empty table
      // entries are passed over, so an empty code matches none and ends up in group 4.
      if (entry[0] != '\0' && entry[0] == code[0] && entry[1] == code[1]) return g;
    }
  }
  return 4;
}

// -1 is the value for no message and counts as valid; other ids must lie below kReadFlagIds.
bool MessageIdValid(int32_t id) { return id == -1 || (id >= 0 && static_cast<uint32_t>(id) < kReadFlagIds); }

void RestorePendingTextSpeed() {
  if (g_PendingTextSpeed == -1) return;
  g_TextSpeed = g_PendingTextSpeed;
  g_PendingTextSpeed = -1;
}

// Runs once for each page. The first entry reads the item count; later ones find kResumeMessage in
// g_ResumeOp and carry on at the item where the last page stopped. Items are handled in order
// until a page or the message is complete.
CmdResult CmdMessage() {
  const bool first = g_ResumeOp != kResumeMessage;
  // On the first entry the 2-byte code has just been read; on a resumed one g_ScriptPc is already
  // at the next item.
  const uint32_t command_at = first ? g_ScriptPc - 2 : g_ScriptPc;
  g_PageTextBytes = 0;
  if (Live()) {
    RecordEntrySnapshot(command_at);
    StartBacklogEntry();
  } else {
    RewindTakeNext();
    // Taking the record can use up the replay. Live play then starts within this entry, for which
    // no snapshot is recorded.
    if (Live()) EndOfReplay();
  }

  uint32_t n;
  if (first) {
    g_LastTextsOffset = command_at;
    n = ScriptReadU16();
    if (g_ScriptFault) return CmdResult::Continue;
    g_MsgItemCount = g_MsgItemsDone = 0;
  } else {
    n = g_MsgItemCount;
  }
  // Has to follow the reading of the count, since the entry is identified by the offset of the
  // page's first item.
  PlaceBacklogEntry();
  ClearMessageText(1);
  // The second case arises when a page end was the last item: that page stopped with every item
  // done, and this entry only closes the message.
  if (n == 0 || g_MsgItemsDone == n) return EndOfMessage();

  uint32_t i = g_MsgItemsDone;
  int line = 0;
  g_PageVoice = 0;
  for (;;) {
    if (g_SkipKeyHeld == 1 && !SkipKeyDown()) {
      SyncSoundAfterSkip();
      ClearTextPlanes();
    }
    if (PumpMessages() == 0 || g_Quitting != 0) {
      // The program ends: the message stays where it is.
      g_ResumeOp = kResumeMessage;
      g_MsgItemCount = n;
      g_MsgItemsDone = i;
      return CmdResult::Yield;
    }
    // Tested before the next item is read, so that item stays in the stream for the next page. Six
    // texts give a page of four, then one of two.
    if (line == kLinesPerPage) return EndOfPage(PageStop::kFull, n, i);
    if (i >= n) return EndOfMessage();
    ScriptReadString(g_MsgBuf, sizeof g_MsgBuf);
    if (g_ScriptFault) return CmdResult::Continue;
    switch (g_MsgBuf[0]) {
      case 'M':
      case 'm':
        PageEndItem();
        ++i;
        // A page end right after a full page comes with line at 0 on the next entry; stopping
        // there would show an empty page.
        if (line > 0) return EndOfPage(PageStop::kPageEnd, n, i);
        break;
      case 'N':
      case 'n':
        NameItem();
        ++i;
        break;
      case 'V':
      case 'v':
        VoiceItem();
        if (g_ScriptFault) return CmdResult::Continue;
        ++i;
        break;
      case 'W':
      case 'w':
        WaitItem();
        ++i;
        break;
      case '@':
        // This item draws nothing and takes up no line; it only marks the backlog entry as a
        // message.
        if (BacklogRecording()) {
          BacklogCurrent().kind = kBacklogMessage;
          BacklogCurrent().first_item = static_cast<uint8_t>(g_MsgItemsDone);
        }
        ++i;
        break;
      default:
        TextItem(line);
        ++i;
        ++line;
        // Ending here comes before the full-page test: a message of exactly four texts ends at
        // once instead of stopping as a full page with nothing left.
        if (i == n) return EndOfMessage();
        break;
    }
  }
}

CmdResult CmdPageEnd() {
  if (Live()) MarkPageVoice();
  // A hidden page has nothing to show, so it is passed without a wait in any read mode.
  if (HidesVoicelessPages() && g_PageVoice == 0) return CmdResult::Continue;
  UploadTextPlanes();
  if (IsSkipping()) return CmdResult::Continue;
  if (g_ReadMode >= 0) return CmdResult::Yield;
  if (AutoWait(g_PageTextBytes) != 1) return CmdResult::Yield;
  if (g_VoicePlaying == 0) UnduckAfterVoice();
  return CmdResult::Continue;
}

void RegisterMessageCommands(CommandHandler* table) {
  // Handlers sit at their code minus 1, so 80 is at index 79.
  table[13 - 1] = CmdSetTextColors;
  table[36 - 1] = CmdTextWindowSetup;
  table[38 - 1] = CmdMessageId;
  table[67 - 1] = CmdMessageIdCounted;
  table[76 - 1] = CmdClearLayerParams;
  table[77 - 1] = CmdEndWaitState;
  table[78 - 1] = CmdEndWaitState;
  table[80 - 1] = CmdMessage;
  table[90 - 1] = CmdPageEnd;
  table[94 - 1] = CmdSetSpeakerParam;
  table[97 - 1] = CmdDrawTextLine;
  table[142 - 1] = CmdStopSkip;
  table[164 - 1] = CmdWaitTimedInput;
  table[174 - 1] = CmdCursorPark;
  table[175 - 1] = CmdWaitTimed;
  table[176 - 1] = CmdCloseMessageWindow;
  table[177 - 1] = CmdAltWindowFrame;
}
