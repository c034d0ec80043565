/*
 * Keeps the last 40 message and scene records for going back, and converts them to and from the
 * fixed byte layout of the saved ring. New records enter at the end: Shift drops the oldest, and
 * RewindRecordBare or RewindRecordScene fills the freed place. In a replay g_RewindIndex holds the
 * position; RewindPeekNext looks one record ahead, and RewindTakeNext and RewindTakeTyped move on
 * until the newest record is taken and play is live again. RewindEndReplayEarly leaves sooner and
 * drops the records not replayed.
 */
#include "script/rewind_ring.h"

#include <cstring>

RewindSnapshot g_RewindRing[kRewindRingSize] = {};
RewindLinks g_RewindLinks;

namespace {

// Field offsets of the record layout.
constexpr size_t kOffBg = 4;  // after the u32 script offset
// Each offset is the sum of the fields before it: 4 + 16 name bytes gives 20, and three more names
// give 68.
constexpr size_t kOffSlots = 20;
constexpr size_t kOffSlotPos = 68;
constexpr size_t kOffItemCount = 80;
constexpr size_t kOffResume = 120;
constexpr size_t kOffType = 124;
constexpr size_t kOffFullPic = 125;
constexpr size_t kOffFullPicParams = 144;
constexpr size_t kOffEffects = 152;
constexpr size_t kEffectSize = 48;
constexpr size_t kOffEffectCount = 1688;

// These checks stop the build when a field size changes, because saved rings would then be read at
// wrong offsets. 152 + 32 x 48 gives 1688, the count makes a record 1692 bytes, and 40 records
// make 67680.
static_assert(kOffSlots == kOffBg + kRewindNameSize);
static_assert(kOffSlotPos == kOffSlots + 3 * kRewindNameSize);
static_assert(kOffItemCount == kOffSlotPos + 3 * 4);
static_assert(kOffResume == kOffItemCount + 10 * 4);  // item count .. voice-effect parameter
static_assert(kOffType == kOffResume + 4);
static_assert(kOffFullPic == kOffType + 1);
static_assert(kOffFullPicParams == kOffFullPic + kRewindFullPicNameSize);
static_assert(kOffEffects == kOffFullPicParams + 2 * 4);
static_assert(kEffectSize == sizeof(RewindEffect::name) + sizeof(RewindEffect::effect) + 4);
static_assert(kOffEffectCount == kOffEffects + kRewindEffectSlots * kEffectSize);
static_assert(kRewindRecordSize == kOffEffectCount + 4);
static_assert(kRewindRingBytes == 67680);

// Little-endian cursors over one record's bytes; the layout above bounds every step.
struct Writer {
  uint8_t* p;
  size_t at = 0;
  void U32(uint32_t v) {
    // The lowest byte goes first whatever the machine's own order is: 0x00010005 becomes 05 00 01
    // 00.
    for (int i = 0; i < 4; ++i) p[at++] = static_cast<uint8_t>(v >> (8 * i));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U8(uint8_t v) { p[at++] = v; }
  void Bytes(const char* s, size_t n) {
    std::memcpy(p + at, s, n);
    at += n;
  }
};

struct Reader {
  const uint8_t* p;
  size_t at = 0;
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[at++]) << (8 * i);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint8_t U8() { return p[at++]; }
  void Bytes(char* s, size_t n) {
    std::memcpy(s, p + at, n);
    at += n;
  }
  // A NUL-terminated field: its last byte is forced to NUL.
  void Name(char* s, size_t n) {
    Bytes(s, n);
    s[n - 1] = 0;
  }
};

void Clear(RewindSnapshot* rec) { std::memset(rec, 0, sizeof *rec); }

// Makes room at the newest end by moving 39 records down one place; record 0 is lost. The ranges
// overlap, hence memmove. A pointer into the ring taken earlier names a different record
// afterwards.
RewindSnapshot* Shift() {
  std::memmove(&g_RewindRing[0], &g_RewindRing[1], sizeof(RewindSnapshot) * kRewindNewest);
  Clear(&g_RewindRing[kRewindNewest]);
  return &g_RewindRing[kRewindNewest];
}

}  // namespace

// Copies at most cap - 1 bytes and fills the rest of the field with zeros, so nothing of an
// earlier, longer name remains to be saved with it. A null src gives an empty name.
void RewindCopyName(char* dst, size_t cap, const char* src) {
  if (dst == nullptr || cap == 0) return;
  size_t n = 0;
  if (src != nullptr) {
    while (n + 1 < cap && src[n] != 0) ++n;
    std::memcpy(dst, src, n);
  }
  std::memset(dst + n, 0, cap - n);
}

// Writes field by field, so padding in the struct never enters the layout. The order must stay the
// same as in ReadRewindSnapshot, and out needs kRewindRecordSize bytes.
void WriteRewindSnapshot(const RewindSnapshot& r, uint8_t* out) {
  Writer w{out};
  w.U32(r.script_offset);
  w.Bytes(r.bg_name, kRewindNameSize);
  for (const auto& name : r.slot_name) w.Bytes(name, kRewindNameSize);
  for (int32_t pos : r.slot_pos) w.I32(pos);
  w.U32(r.item_count);
  w.U32(r.items_done);
  w.U32(r.speaker);
  w.U32(r.speaker_state);
  w.U32(r.bgm_track);
  w.U32(r.bgm_param);
  w.U32(r.se_no);
  w.U32(r.se_loops);
  w.U32(r.vse_no);
  w.U32(r.vse_param);
  w.U32(r.resume_code);
  w.U8(r.type);
  w.Bytes(r.full_pic_name, kRewindFullPicNameSize);
  w.I32(r.full_pic_param1);
  w.I32(r.full_pic_param2);
  // Every effect slot is written whatever effect_count says, which keeps the record size fixed.
  for (const RewindEffect& e : r.effects) {
    w.Bytes(e.name, sizeof e.name);
    w.Bytes(e.effect, sizeof e.effect);
    w.I32(e.length);
  }
  w.U32(r.effect_count);
}

// Only the pointers and the size are checked here; the values are taken as they come, and judging
// them is left to RewindRecordValid and RewindRepairRing.
bool ReadRewindSnapshot(const uint8_t* in, size_t size, RewindSnapshot* r) {
  if (in == nullptr || r == nullptr || size < kRewindRecordSize) return false;
  Reader d{in};
  r->script_offset = d.U32();
  d.Name(r->bg_name, kRewindNameSize);
  for (auto& name : r->slot_name) d.Name(name, kRewindNameSize);
  for (int32_t& pos : r->slot_pos) pos = d.I32();
  r->item_count = d.U32();
  r->items_done = d.U32();
  r->speaker = d.U32();
  r->speaker_state = d.U32();
  r->bgm_track = d.U32();
  r->bgm_param = d.U32();
  r->se_no = d.U32();
  r->se_loops = d.U32();
  r->vse_no = d.U32();
  r->vse_param = d.U32();
  r->resume_code = d.U32();
  r->type = d.U8();
  d.Name(r->full_pic_name, kRewindFullPicNameSize);
  r->full_pic_param1 = d.I32();
  r->full_pic_param2 = d.I32();
  for (RewindEffect& e : r->effects) {
    // This name may fill its field without a NUL, so readers have to go by e.length, which
    // RewindRecordValid limits to the field size.
    d.Bytes(e.name, sizeof e.name);
    d.Name(e.effect, sizeof e.effect);
    e.length = d.I32();
  }
  r->effect_count = d.U32();
  return true;
}

void WriteRewindRing(uint8_t* out) {
  for (int i = 0; i < kRewindRingSize; ++i) WriteRewindSnapshot(g_RewindRing[i], out + i * kRewindRecordSize);
}

bool ReadRewindRing(const uint8_t* in, size_t size) {
  // The size is tested once for the whole ring, so a short block is refused before any record has
  // been overwritten.
  if (in == nullptr || size < kRewindRingBytes) return false;
  for (int i = 0; i < kRewindRingSize; ++i) {
    ReadRewindSnapshot(in + i * kRewindRecordSize, kRewindRecordSize, &g_RewindRing[i]);
  }
  return true;
}

void RewindClearRing() {
  // The replay position g_RewindIndex is not touched here.
  for (RewindSnapshot& rec : g_RewindRing) Clear(&rec);
}

uint32_t RewindNewestOffset() { return g_RewindRing[kRewindNewest].script_offset; }

// Fields other than the type and the offset stay zero. The pointer returned is good for filling in
// the record until the next one is added.
RewindSnapshot* RewindRecordBare(uint8_t type, uint32_t script_offset) {
  RewindSnapshot* rec = Shift();
  rec->type = type;
  rec->script_offset = script_offset;
  return rec;
}

RewindSnapshot* RewindRecordScene(uint8_t type, uint32_t script_offset) {
  RewindSnapshot* rec = RewindRecordBare(type, script_offset);
  if (g_RewindLinks.capture_pictures != nullptr) g_RewindLinks.capture_pictures(rec);
  if (g_RewindLinks.capture_effects != nullptr) g_RewindLinks.capture_effects(rec);
  if (g_RewindLinks.capture_sounds != nullptr) g_RewindLinks.capture_sounds(rec);
  // The capture cannot change what the record is.
  rec->type = type;
  rec->script_offset = script_offset;
  return rec;
}

const RewindSnapshot* RewindPeekNext() {
  if (!RewindReplaying()) return nullptr;
  const int32_t next = g_RewindIndex + 1;
  if (next < 0 || next > kRewindNewest) return nullptr;
  return &g_RewindRing[next];
}

const RewindSnapshot* RewindTakeNext() {
  if (!RewindReplaying()) return nullptr;
  const int32_t next = g_RewindIndex + 1;
  if (next < 0 || next > kRewindNewest) {
    RewindEndReplayEarly();
    return nullptr;
  }
  g_RewindIndex = next;
  // From position 38 next is 39: the position goes live at once, yet record 39 is still returned
  // through the local next.
  if (next == kRewindNewest) g_RewindIndex = kRewindLive;  // the newest record: live play follows
  return &g_RewindRing[next];
}

const RewindSnapshot* RewindTakeTyped(uint8_t type) {
  const RewindSnapshot* next = RewindPeekNext();
  if (next != nullptr && next->type != type) {
    // A record of another type means the script has left the recorded path, so the replay ends
    // without taking it. When there is no next record, RewindTakeNext below deals with that.
    RewindEndReplayEarly();
    return nullptr;
  }
  return RewindTakeNext();
}

void RewindEndReplayEarly() {
  if (!RewindReplaying()) return;
  const int32_t last = g_RewindIndex;
  g_RewindIndex = kRewindLive;
  // A position outside the ring (saved data) names no replayed stretch: nothing is dropped.
  if (last < -1 || last >= kRewindNewest) return;
  const int keep = last + 1;  // records 0..last were replayed
  const int drop = kRewindRingSize - keep;
  // The replayed records become the newest ones, so recording goes on from the page shown. With
  // last at 9, keep is 10 and drop is 30: records 0..9 move to 30..39 and 0..29 are cleared. With
  // last at -1 nothing is kept and the whole ring is emptied. The move must come before the
  // clearing, which would wipe its source.
  std::memmove(&g_RewindRing[drop], &g_RewindRing[0], sizeof(RewindSnapshot) * keep);
  for (int i = 0; i < drop; ++i) Clear(&g_RewindRing[i]);
}
