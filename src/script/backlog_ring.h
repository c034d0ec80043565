// The backlog ring: 200 entries of 20 bytes, one per message page or set of choices, that the
// backlog screen reads again from the scenario, and the 144-byte view record that holds the
// ring's state. Both are saved whole in every save record, so they are file layouts
// (little-endian, written and read field by field).
//
// Recording runs in live play while g_BacklogOn is set: the message command fills the entry at
// the write index and advances it (AdvanceBacklog) when a page ends. The entry at the write index
// is the one being written; without a wrap entries 0 .. write - 1 are readable, after one the
// other 199.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kBacklogEntries = 200;
constexpr size_t kBacklogEntrySize = 20;
constexpr size_t kBacklogViewSize = 144;
constexpr uint8_t kBacklogNoVoice = 0xFF;
constexpr uint8_t kBacklogMessage = 0;
constexpr uint8_t kBacklogChoices = 0xFF;  // a set of choices; answered: the number 1..10

struct BacklogEntry {
  uint32_t offset = 0;      // script offset of the page's first item (0: empty)
  uint32_t clip = 0;        // voice clip offset
  char code[3] = {};        // two-character voice code and its NUL
  uint8_t zero11 = 0;
  uint8_t archive = kBacklogNoVoice;
  uint8_t lines = 0;        // text lines (choices of a choice entry)
  uint8_t first_item = 0;   // the message's items done when the page began
  uint8_t style = 0;        // the font kind
  uint8_t name_index = 0;   // "//NameStr" index of the speaker
  uint8_t kind = kBacklogMessage;
  uint16_t zero18 = 0;
};

// The backlog view record, field by field in its saved order (36 words).
struct BacklogView {
  int32_t return_offset;   // read position when the screen opened
  int32_t reset_offset;    // read position at the last reset
  int32_t reserved8;
  int32_t top;             // ring index of the first entry shown
  int32_t write;           // the entry being written; the count before the ring wraps
  int32_t reserved20;
  int32_t resume_code;
  int32_t on;              // recording on
  int32_t wrapped;         // the write index has passed 199
  int32_t per_page;
  int32_t wheel_step;
  int32_t reserved44[2];
  int32_t text_x;
  int32_t twelve;
  int32_t line_height;
  int32_t reset_words[3];
  int32_t reserved76;
  int32_t drag;
  int32_t grab;
  int32_t thumb_length;
  int32_t thumb_pos;
  int32_t page_counts[3];
  int32_t pending_plate;
  int32_t hover_entry[2];
  int32_t hover_code[2];
  int32_t return_mode;
  int32_t voice_entry;
  int32_t voice_archive;
  int32_t voice_offset;
};
static_assert(sizeof(BacklogView) == kBacklogViewSize);

extern BacklogEntry g_BacklogRing[kBacklogEntries];
extern BacklogView g_BacklogView;  // all zero until the backlog is reset or enabled
extern int32_t& g_BacklogWrite;
extern int32_t& g_BacklogWrapped;
extern int32_t& g_BacklogOn;

// The "//NameStr" index recorded for speaker i: its name-variant state picks entry 49 or 50
// (speaker 1, states 3 and 4), i + 125 (state 2) or i + 50 (other states); state 0 and speakers
// 4 and above give i.
uint8_t GetSpeakerNameIndex(uint32_t speaker);
// The same rule for a given state (the name plate takes the state of a replayed record).
int64_t SpeakerNameIndex(int64_t speaker, int64_t state);

// Live play with recording on: every backlog write of the message command needs it.
bool BacklogRecording();
// The entry at the write index (a write index outside the ring, from saved data, names a
// scratch entry that nothing reads).
BacklogEntry& BacklogCurrent();
// An empty entry with no voice at index i.
void BacklogClear(int32_t index);
// The write index at 200 becomes 0 with the wrapped flag set; then the entry there is cleared.
void BacklogWrapIndex();
// The write index + 1 (wrapping as above) and the new entry cleared.
void AdvanceBacklog();
// The entry before the write index: 199 after a wrap at index 0; none (-1) before index 0 of a
// ring that has not wrapped.
int32_t BacklogPrevious();
// A saved write or top index is 0 .. 200.
bool BacklogIndexValid(int32_t index);

void WriteBacklogEntry(const BacklogEntry& entry, uint8_t* out);  // kBacklogEntrySize bytes
bool ReadBacklogEntry(const uint8_t* in, size_t size, BacklogEntry* entry);
void WriteBacklogView(const BacklogView& view, uint8_t* out);  // kBacklogViewSize bytes
bool ReadBacklogView(const uint8_t* in, size_t size, BacklogView* view);
