/*
 * Keeps a fixed ring of page records and turns its entries and view into bytes and back. A writer
 * asks BacklogRecording, fills the entry from BacklogCurrent, then calls AdvanceBacklog, which
 * steps the index, wraps it and empties the entry reached, so a full ring loses its oldest page.
 * The write index, wrapped flag and recording switch are references into g_BacklogView, so reading
 * a saved view into it replaces all three at once.
 */
#include "script/backlog_ring.h"

#include <cstring>

#include "script/message_command.h"
#include "script/rewind_ring.h"

BacklogEntry g_BacklogRing[kBacklogEntries];
BacklogView g_BacklogView = {};
int32_t& g_BacklogWrite = g_BacklogView.write;
int32_t& g_BacklogWrapped = g_BacklogView.wrapped;
int32_t& g_BacklogOn = g_BacklogView.on;

namespace {

BacklogEntry g_Scratch;

void PutU32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* in) {
  return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

bool InRing(int32_t index) { return index >= 0 && index < kBacklogEntries; }

}  // namespace

int64_t SpeakerNameIndex(int64_t speaker, int64_t state) {
  if (speaker < 0 || speaker > 3 || state == 0) return speaker;
  if (speaker == 1 && state == 3) return 49;
  if (speaker == 1 && state == 4) return 50;
  if (state == 2) return speaker + 125;
  // Entries 49 and 50 are for speaker 1 alone, so speaker 2 in state 3 ends here with 52, while in
  // state 2 it gives 127.
  return speaker + 50;
}

uint8_t GetSpeakerNameIndex(uint32_t speaker) {
  return static_cast<uint8_t>(SpeakerNameIndex(speaker, SpeakerStateOf(speaker)));
}

bool BacklogRecording() { return !RewindReplaying() && g_BacklogOn != 0; }

BacklogEntry& BacklogCurrent() {
  if (!InRing(g_BacklogWrite)) {
    // Emptied on each call, so nothing written to the scratch entry carries over to the next
    // caller.
    g_Scratch = BacklogEntry{};
    return g_Scratch;
  }
  return g_BacklogRing[g_BacklogWrite];
}

void BacklogClear(int32_t index) {
  if (InRing(index)) g_BacklogRing[index] = BacklogEntry{};
}

void BacklogWrapIndex() {
  if (g_BacklogWrite >= kBacklogEntries) {
    g_BacklogWrapped = 1;
    g_BacklogWrite = 0;
  }
  BacklogClear(g_BacklogWrite);
}

void AdvanceBacklog() {
  ++g_BacklogWrite;
  BacklogWrapIndex();
}

int32_t BacklogPrevious() {
  // An index of 200, stepped but not yet wrapped, still has 199 before it.
  if (g_BacklogWrite > 0 && g_BacklogWrite <= kBacklogEntries) return g_BacklogWrite - 1;
  if (g_BacklogWrite == 0 && g_BacklogWrapped != 0) return kBacklogEntries - 1;
  return -1;
}

// Accepts 200, one more than InRing does, because the write index can hold it between the step and
// the wrap.
bool BacklogIndexValid(int32_t index) { return index >= 0 && index <= kBacklogEntries; }

void WriteBacklogEntry(const BacklogEntry& e, uint8_t* out) {
  PutU32(out, e.offset);
  PutU32(out + 4, e.clip);
  std::memcpy(out + 8, e.code, 3);
  out[11] = e.zero11;
  out[12] = e.archive;
  out[13] = e.lines;
  out[14] = e.first_item;
  out[15] = e.style;
  out[16] = e.name_index;
  out[17] = e.kind;
  out[18] = static_cast<uint8_t>(e.zero18);
  out[19] = static_cast<uint8_t>(e.zero18 >> 8);
}

bool ReadBacklogEntry(const uint8_t* in, size_t size, BacklogEntry* e) {
  // Short input is refused before anything is stored, so the caller's entry stays as it was.
  if (size < kBacklogEntrySize) return false;
  e->offset = GetU32(in);
  e->clip = GetU32(in + 4);
  std::memcpy(e->code, in + 8, 3);
  // The third byte is forced to NUL whatever the input held, so the code can be used as a string.
  e->code[2] = '\0';
  e->zero11 = in[11];
  e->archive = in[12];
  e->lines = in[13];
  e->first_item = in[14];
  e->style = in[15];
  e->name_index = in[16];
  e->kind = in[17];
  e->zero18 = static_cast<uint16_t>(in[18] | in[19] << 8);
  return true;
}

void WriteBacklogView(const BacklogView& view, uint8_t* out) {
  int32_t words[kBacklogViewSize / 4];
  // The members' order is the saved order, so moving one changes the layout even though the size
  // check still passes.
  std::memcpy(words, &view, sizeof words);
  for (size_t i = 0; i < kBacklogViewSize / 4; ++i) PutU32(out + 4 * i, static_cast<uint32_t>(words[i]));
}

bool ReadBacklogView(const uint8_t* in, size_t size, BacklogView* view) {
  if (size < kBacklogViewSize) return false;
  int32_t words[kBacklogViewSize / 4];
  for (size_t i = 0; i < kBacklogViewSize / 4; ++i) words[i] = static_cast<int32_t>(GetU32(in + 4 * i));
  std::memcpy(view, words, sizeof words);
  return true;
}
