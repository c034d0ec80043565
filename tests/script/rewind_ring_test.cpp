// The rewind ring's record layout and its recording and taking helpers.
#include "script/rewind_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Fills the rewind ring with known values and checks the byte form of a record, the shift that
// recording causes and the walk of a replay. The tests share g_RewindRing, g_RewindIndex and
// g_RewindLinks, which set-up returns to an empty ring in live play without capture callbacks.
// Records lie oldest first, with slot 39 the newest. During a replay g_RewindIndex names the
// record last taken, so a take looks one slot higher; the expected slots in the tests follow from
// that.
class RewindRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RewindClearRing();
    g_RewindIndex = kRewindLive;
    g_RewindLinks = RewindLinks{};
  }
  void TearDown() override { SetUp(); }
};

// Reads low byte first, whatever the host's byte order. The top byte is cast before its shift
// because a uint8_t promotes to int, and 0xFF << 24 does not fit a signed 32-bit int.
uint32_t U32At(const uint8_t* p, size_t at) {
  return p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<uint32_t>(p[at + 3]) << 24;
}

// Every field holds a value of its own, so a field written at a wrong offset shows.
RewindSnapshot Sample() {
  RewindSnapshot r{};
  r.script_offset = 0x01020304;
  RewindCopyName(r.bg_name, sizeof r.bg_name, "BG01");
  RewindCopyName(r.slot_name[0], kRewindNameSize, "CH_A");
  RewindCopyName(r.slot_name[1], kRewindNameSize, "CH_B");
  RewindCopyName(r.slot_name[2], kRewindNameSize, "CH_C");
  r.slot_pos[0] = -1;
  r.slot_pos[1] = 2;
  r.slot_pos[2] = 3;
  // The ten words from here to vse_param run from 0x11 to 0x1A in saved order, except that
  // se_loops has 0xFF where 0x18 would stand. The layout test loops over them by that pattern, so
  // a field added among them breaks its offsets.
  r.item_count = 0x11;
  r.items_done = 0x12;
  r.speaker = 0x13;
  r.speaker_state = 0x14;
  r.bgm_track = 0x15;
  r.bgm_param = 0x16;
  r.se_no = 0x17;
  r.se_loops = 0xFF;
  r.vse_no = 0x19;
  r.vse_param = 0x1A;
  r.resume_code = 80;
  r.type = 0x63;
  RewindCopyName(r.full_pic_name, sizeof r.full_pic_name, "FULL_PICTURE_NAME");
  r.full_pic_param1 = -7;
  r.full_pic_param2 = 0x22;
  std::memcpy(r.effects[0].name, "ALLALLAL", 8);  // a full name field has no NUL
  RewindCopyName(r.effects[0].effect, sizeof r.effects[0].effect, "SEPIA");
  r.effects[0].length = 3;
  // The last entry pins the stride: entry 31 starts at 152 + 31 * 48 = 1640, its length lies at
  // 1684, and the effect count follows at 1688.
  RewindCopyName(r.effects[31].effect, sizeof r.effects[31].effect, "MONO");
  r.effects[31].length = 0x31;
  r.effect_count = 0x10002;
  return r;
}

TEST_F(RewindRingTest, RecordLayoutIsLittleEndianAndPacked) {
  uint8_t b[kRewindRecordSize + 1];
  b[kRewindRecordSize] = 0xEE;
  WriteRewindSnapshot(Sample(), b);
  EXPECT_EQ(b[kRewindRecordSize], 0xEE) << "exactly 1692 bytes";
  EXPECT_EQ(U32At(b, 0), 0x01020304u);
  EXPECT_EQ(b[0], 0x04);
  EXPECT_STREQ(reinterpret_cast<char*>(b + 4), "BG01");
  EXPECT_STREQ(reinterpret_cast<char*>(b + 20), "CH_A");
  EXPECT_STREQ(reinterpret_cast<char*>(b + 36), "CH_B");
  EXPECT_STREQ(reinterpret_cast<char*>(b + 52), "CH_C");
  EXPECT_EQ(U32At(b, 68), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(b, 72), 2u);
  EXPECT_EQ(U32At(b, 76), 3u);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(U32At(b, 80 + 4 * i), i == 7 ? 0xFFu : 0x11 + i) << i;
  EXPECT_EQ(U32At(b, 120), 80u);
  EXPECT_EQ(b[124], 0x63);
  EXPECT_STREQ(reinterpret_cast<char*>(b + 125), "FULL_PICTURE_NAME");
  EXPECT_EQ(U32At(b, 144), static_cast<uint32_t>(-7));
  EXPECT_EQ(U32At(b, 148), 0x22u);
  EXPECT_EQ(std::memcmp(b + 152, "ALLALLALSEPIA", 13), 0);
  EXPECT_EQ(U32At(b, 152 + 44), 3u);
  EXPECT_STREQ(reinterpret_cast<char*>(b + 152 + 31 * 48 + 8), "MONO");
  EXPECT_EQ(U32At(b, 152 + 31 * 48 + 44), 0x31u);
  EXPECT_EQ(U32At(b, 1688), 0x10002u);

  // The round trip compares bytes and not structs, because struct padding is not saved and may
  // differ. The struct starts uninitialised, so the reader itself has to set what the writer
  // saves.
  RewindSnapshot back;
  ASSERT_TRUE(ReadRewindSnapshot(b, kRewindRecordSize, &back));
  uint8_t again[kRewindRecordSize];
  WriteRewindSnapshot(back, again);
  EXPECT_EQ(std::memcmp(b, again, kRewindRecordSize), 0) << "read and written back unchanged";
}

TEST_F(RewindRingTest, ReadingIsBoundedAndEndsEveryNameWithNul) {
  // No byte of this input is a NUL, so the lengths below come from the reader's own terminators:
  // 15 of 16 bytes, 18 of 19 and 35 of 36.
  std::vector<uint8_t> b(kRewindRecordSize, 'A');
  RewindSnapshot r;
  EXPECT_FALSE(ReadRewindSnapshot(b.data(), kRewindRecordSize - 1, &r));
  EXPECT_FALSE(ReadRewindSnapshot(nullptr, kRewindRecordSize, &r));
  ASSERT_TRUE(ReadRewindSnapshot(b.data(), b.size(), &r));
  EXPECT_EQ(std::strlen(r.bg_name), 15u);
  for (const auto& name : r.slot_name) EXPECT_EQ(std::strlen(name), 15u);
  EXPECT_EQ(std::strlen(r.full_pic_name), 18u);
  for (const RewindEffect& e : r.effects) EXPECT_EQ(strnlen(e.effect, sizeof e.effect), 35u);
  EXPECT_EQ(std::memcmp(r.effects[5].name, "AAAAAAAA", 8), 0) << "the prefix field is kept whole";
  EXPECT_EQ(r.type, 'A');

  std::vector<uint8_t> ring(kRewindRingBytes, 0);
  ring[39 * kRewindRecordSize] = 9;
  EXPECT_FALSE(ReadRewindRing(ring.data(), ring.size() - 1));
  ASSERT_TRUE(ReadRewindRing(ring.data(), ring.size()));
  EXPECT_EQ(g_RewindRing[kRewindNewest].script_offset, 9u);
  std::vector<uint8_t> out(kRewindRingBytes, 0xCC);
  WriteRewindRing(out.data());
  EXPECT_EQ(out, ring);
}

TEST_F(RewindRingTest, NamesAreCopiedBoundedWithNul) {
  char field[kRewindFullPicNameSize + 1];
  field[kRewindFullPicNameSize] = 'X';
  RewindCopyName(field, kRewindFullPicNameSize, "A_FULL_SCREEN_PICTURE_NAME_OF_MANY_BYTES");
  EXPECT_STREQ(field, "A_FULL_SCREEN_PICT");
  EXPECT_EQ(field[kRewindFullPicNameSize], 'X');
  RewindCopyName(field, kRewindFullPicNameSize, nullptr);
  EXPECT_EQ(field[0], 0);
}

TEST_F(RewindRingTest, RecordingShiftsTheRingAndTheOldestDropsOut) {
  for (uint32_t i = 1; i <= 41; ++i) RewindRecordBare(RewindType::kSwitch, i);
  EXPECT_EQ(g_RewindRing[0].script_offset, 2u);
  EXPECT_EQ(g_RewindRing[kRewindNewest].script_offset, 41u);
  EXPECT_EQ(RewindNewestOffset(), 41u);
  for (int i = 0; i < kRewindRingSize; ++i) EXPECT_EQ(g_RewindRing[i].script_offset, static_cast<uint32_t>(i + 2));
}

// Keeps the pointer handed to the picture callback, so the test can tell that the callback fills
// the ring's own record in place.
RewindSnapshot* g_seen_by_capture = nullptr;
TEST_F(RewindRingTest, SceneRecordsAskTheOwnersOfTheSceneAndKeepTheirTypeAndOffset) {
  g_RewindRing[kRewindNewest].bgm_track = 5;  // the new record starts cleared
  g_RewindLinks.capture_pictures = [](RewindSnapshot* r) {
    g_seen_by_capture = r;
    RewindCopyName(r->bg_name, sizeof r->bg_name, "BG_WITH_A_LONG_NAME");
    // These two writes must not last: the type and offset passed to RewindRecordScene win over
    // what a callback leaves in the record.
    r->type = 7;
    r->script_offset = 9;
  };
  g_RewindLinks.capture_sounds = [](RewindSnapshot* r) { r->se_loops = 0xFF; };
  RewindSnapshot* rec = RewindRecordScene(RewindType::kCall, 1234);
  EXPECT_EQ(rec, &g_RewindRing[kRewindNewest]);
  EXPECT_EQ(g_seen_by_capture, rec);
  EXPECT_STREQ(rec->bg_name, "BG_WITH_A_LONG_");
  EXPECT_EQ(rec->se_loops, 0xFFu);
  EXPECT_EQ(rec->bgm_track, 0u);
  EXPECT_EQ(rec->type, RewindType::kCall);
  EXPECT_EQ(rec->script_offset, 1234u);
  EXPECT_EQ(g_RewindRing[kRewindNewest - 1].bgm_track, 5u);

  RewindSnapshot* bare = RewindRecordBare(RewindType::kSwitch, 3);
  EXPECT_EQ(bare->bg_name[0], 0) << "switch records carry no scene";
}

TEST_F(RewindRingTest, TakingWalksToTheNewestRecordAndEndsTheReplayThere) {
  EXPECT_EQ(RewindTakeNext(), nullptr) << "nothing to take in live play";
  for (int i = 0; i < kRewindRingSize; ++i) g_RewindRing[i].speaker = static_cast<uint32_t>(i);
  // Record 36 counts as taken, so the next take hands out 37. RewindTakeTyped(0) then matches the
  // cleared type of record 38. Taking 39 still returns the record, although it ends the replay in
  // the same call.
  g_RewindIndex = 36;
  const RewindSnapshot* r = RewindTakeNext();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->speaker, 37u);
  EXPECT_EQ(g_RewindIndex, 37);
  EXPECT_NE(RewindTakeTyped(0), nullptr);
  EXPECT_EQ(g_RewindIndex, 38);
  r = RewindTakeNext();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->speaker, 39u);
  EXPECT_EQ(g_RewindIndex, kRewindLive) << "taking record 39 ends the replay";
  EXPECT_FALSE(RewindReplaying());

  // A position that would pass 39, or one outside the ring (saved data), ends the replay, hands
  // out nothing and leaves the records alone.
  for (int32_t bad : {39, 1000, -5}) {
    g_RewindIndex = bad;
    EXPECT_EQ(RewindTakeNext(), nullptr) << bad;
    EXPECT_EQ(g_RewindIndex, kRewindLive);
    g_RewindIndex = bad;
    // No record has type 0x55. From a position inside the ring such a mismatch would drop records,
    // but from a bad position the ring has to stay as it is.
    EXPECT_EQ(RewindTakeTyped(0x55), nullptr) << bad;
    EXPECT_EQ(g_RewindIndex, kRewindLive);
    for (int i = 0; i < kRewindRingSize; ++i) ASSERT_EQ(g_RewindRing[i].speaker, static_cast<uint32_t>(i));
  }
}

TEST_F(RewindRingTest, AnEarlyEndDropsTheRecordsNotYetReplayed) {
  for (int32_t last : {-1, 0, 10, 38}) {
    SCOPED_TRACE(last);
    for (int i = 0; i < kRewindRingSize; ++i) {
      g_RewindRing[i] = RewindSnapshot{};
      g_RewindRing[i].script_offset = 100 + i;
      g_RewindRing[i].type = RewindType::kCall;
    }
    g_RewindIndex = last;
    EXPECT_EQ(RewindTakeTyped(RewindType::kIf), nullptr);
    EXPECT_EQ(g_RewindIndex, kRewindLive);
    // Records 0 to last survive and move up to the newest end. With last = 10, eleven are kept:
    // slot 39 gets record 10, slot 29 gets record 0, and slots 0 to 28 are cleared. With last = -1
    // nothing was replayed, so the ring ends up empty.
    const int keep = last + 1;
    for (int i = 0; i < kRewindRingSize; ++i) {
      const int from = i - (kRewindRingSize - keep);
      EXPECT_EQ(g_RewindRing[i].script_offset, from >= 0 ? static_cast<uint32_t>(100 + from) : 0u) << i;
    }
  }
}

}  // namespace
