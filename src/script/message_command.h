// The message command (80) and the page end (90), with the state of the message being shown.
//
// A message is a run of items, each one string: "M" page end, "N<n>" the speaker, "V<xx>" a voice
// (followed by w archive and d clip offset), "W<k>" a wait, "@" a backlog marker, anything else a
// text line; at most four lines make a page. Every entry records a rewind snapshot and, while the
// backlog records, fills the page's backlog entry; then the page goes on at once (skipping),
// waits in AutoWait (auto mode), or yields with resume code 80 for the player's click.
#pragma once
#include <cstdint>

#include "script/command.h"

constexpr int kMsgBufSize = 512;
constexpr int kSpeakerStates = 4;
constexpr uint32_t kReadFlagIds = 81920;  // message ids the read flags hold
constexpr uint32_t kResumeMessage = 80;

// The item being read. A voice start puts its two-character code into bytes 2 and 3, where the
// voice player's PlayVoice takes it.
extern char g_MsgBuf[kMsgBufSize];
extern uint32_t g_MsgItemCount;   // items of the message shown, 0 when none (saved)
extern uint32_t g_MsgItemsDone;   // items done before the current page (saved)
extern int32_t g_PageTextBytes;   // expanded text bytes drawn since the command was entered
extern uint8_t g_PageVoice;       // a voice item came on the current page
extern uint32_t g_LastTextsOffset;  // script offset of the last message or choice texts
extern uint8_t g_Speaker;         // 0 narration; 1..18 a character; 19 and above nobody
extern uint32_t g_SpeakerState[kSpeakerStates];  // name variants of speakers 0..3
extern int32_t g_MessageId;       // -1 none, else 0..65535 from the script (saved)
extern uint32_t g_TimedInputDeadline;  // clock time at which a timed input wait (164) ends
extern uint8_t g_ScriptWaiting;   // a timed script wait runs (the paint handler draws meanwhile)

// The speaker names nobody (0, or 19 and above).
bool SpeakerIsNobody(uint32_t speaker);
// The name-variant state of a speaker in live play: g_SpeakerState for 0..3, else 0.
uint32_t SpeakerStateOf(uint32_t speaker);
// The voice group of a two-character code: the first of the four rows of g_VoiceGroupCodes that
// holds it, else 4.
int VoiceGroupOf(const char code[2]);
// Values read from saved data: a message id is -1 or below 81,920.
bool MessageIdValid(int32_t id);

// The text speed set aside while a page is drawn at once comes back (page end, 77, 78).
void RestorePendingTextSpeed();

CmdResult CmdMessage();
CmdResult CmdPageEnd();

// Registers 80, 90 and the text commands (cmd_text.cpp, cmd_message_ids.cpp, cmd_timed_waits.cpp)
// in the dispatch table.
void RegisterMessageCommands(CommandHandler* table);
