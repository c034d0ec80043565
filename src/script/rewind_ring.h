// The rewind ring: the last 40 snapshots of the game's path through the scenario. Every message
// page records the scene and its place in the script; every command whose outcome a replay must
// reproduce (call, return, condition, switch, random number, visit count, choice) records that
// outcome. During a replay (g_RewindIndex not -2) those commands take the next record instead of
// recording.
//
// The ring is part of every save record, so a record is a file layout: 1,692 bytes,
// little-endian, packed, written and read field by field (WriteRewindSnapshot /
// ReadRewindSnapshot). Records read from saved data are outside input: names come back
// NUL-terminated, and the replay helpers check what they hand out.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/script_state.h"

constexpr int kRewindRingSize = 40;
constexpr int kRewindNewest = kRewindRingSize - 1;
constexpr int32_t kRewindLive = -2;  // g_RewindIndex in live play
constexpr size_t kRewindRecordSize = 1692;
constexpr size_t kRewindRingBytes = kRewindRingSize * kRewindRecordSize;  // 67,680
constexpr int kRewindNameSize = 16;
constexpr int kRewindFullPicNameSize = 19;
constexpr int kRewindEffectSlots = 32;

// Record types (the byte at offset 124).
namespace RewindType {
constexpr uint8_t kMessage = 0;
constexpr uint8_t kSwitch = 0x60;
constexpr uint8_t kReturn = 0x61;
constexpr uint8_t kIf = 0x62;
constexpr uint8_t kCall = 0x63;
constexpr uint8_t kVisitBase = 100;      // visit count: count + 100
constexpr uint8_t kValueTypeMax = 127;   // random and visit types are kept at 1..127
constexpr uint8_t kChoicePending = 0xFF; // an unanswered choice; the answer 1..10 replaces it
}  // namespace RewindType

// One entry of the colour-effect table as a record keeps it (48 bytes).
struct RewindEffect {
  char name[8];     // picture-name prefix, "ALL" or "CH0".."CH3"; not NUL-terminated when full
  char effect[36];  // tone name, NUL-terminated
  int32_t length;   // name bytes a lookup compares
};

struct RewindSnapshot {
  uint32_t script_offset;  // where a replay from this record starts; 0: no record
  char bg_name[kRewindNameSize];
  char slot_name[3][kRewindNameSize];
  int32_t slot_pos[3];
  uint32_t item_count;     // message item count; if: the result; random / visit: the full value
  uint32_t items_done;
  uint32_t speaker;
  uint32_t speaker_state;
  uint32_t bgm_track;      // switch: the value
  uint32_t bgm_param;
  uint32_t se_no;
  uint32_t se_loops;       // 0xFF endless
  uint32_t vse_no;
  uint32_t vse_param;
  uint32_t resume_code;
  uint8_t type;
  char full_pic_name[kRewindFullPicNameSize];
  int32_t full_pic_param1;
  int32_t full_pic_param2;
  RewindEffect effects[kRewindEffectSlots];
  uint32_t effect_count;   // after a page end with text: the page's voice flag
};

extern RewindSnapshot g_RewindRing[kRewindRingSize];  // 0 oldest, 39 newest
// g_RewindIndex (script_state.h): kRewindLive, else the index of the record last taken.

// Each subsystem that owns part of the scene fills its fields of a new record; an empty entry
// leaves them zero. Names go in through RewindCopyName.
struct RewindLinks {
  void (*capture_pictures)(RewindSnapshot* rec) = nullptr;  // background, slots, full-screen picture
  void (*capture_effects)(RewindSnapshot* rec) = nullptr;   // colour-effect table and count
  void (*capture_sounds)(RewindSnapshot* rec) = nullptr;    // music, sound-effect, voice-effect pairs
};
extern RewindLinks g_RewindLinks;

// Copies src into a name field of cap bytes: cut to fit, always NUL-terminated.
void RewindCopyName(char* dst, size_t cap, const char* src);

// ---- Serialisation --------------------------------------------------------------------------

// Writes rec as its 1,692-byte layout into out (room for kRewindRecordSize bytes).
void WriteRewindSnapshot(const RewindSnapshot& rec, uint8_t* out);
// Reads one record from in (size bytes available); false when size is short. Every
// NUL-terminated name field comes back with a NUL in its last byte.
bool ReadRewindSnapshot(const uint8_t* in, size_t size, RewindSnapshot* rec);
// The whole ring, record 0 first (kRewindRingBytes).
void WriteRewindRing(uint8_t* out);
bool ReadRewindRing(const uint8_t* in, size_t size);

// ---- Recording (live play) ------------------------------------------------------------------

// Clears all 40 records (the ring holds no rewindable page).
void RewindClearRing();
// The script offset of the newest record (what switch, random, visit and choice records carry).
uint32_t RewindNewestOffset();
// Drops record 0, moves records 1..39 down and fills record 39 with type, offset and the scene
// fields; returns it for the caller to complete.
RewindSnapshot* RewindRecordScene(uint8_t type, uint32_t script_offset);
// The same without the scene fields (switch records).
RewindSnapshot* RewindRecordBare(uint8_t type, uint32_t script_offset);

// ---- Taking (replay) ------------------------------------------------------------------------

inline bool RewindReplaying() { return g_RewindIndex != kRewindLive; }
// The record the next take would give, without taking it; nullptr in live play or when the
// position would pass 39.
const RewindSnapshot* RewindPeekNext();
// Steps the replay position onto the next record and returns it. Taking record 39 ends the
// replay (g_RewindIndex back to -2) once the record is handed out: the caller uses it and live
// play follows. A position that would pass 39 ends the replay and gives nullptr (run live).
const RewindSnapshot* RewindTakeNext();
// As RewindTakeNext for a record that must be of the given type. A record of another type ends
// the replay early and gives nullptr: the caller runs the command live.
const RewindSnapshot* RewindTakeTyped(uint8_t type);
// Ends a replay whose path left the recorded one: the records not yet replayed are dropped (the
// ones replayed move up so that the last taken is record 39) and live play follows. A position
// outside -1..38 only ends the replay.
void RewindEndReplayEarly();
