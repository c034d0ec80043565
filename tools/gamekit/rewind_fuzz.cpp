/*
 * Builds matching test data for rewinding: a scenario, a save record whose offsets point into it,
 * and the byte form of a fuzz input. RewindFuzzRecord runs RewindFuzzScenario itself to learn
 * where the commands start, so the offsets follow when the messages change length. The line counts
 * and the voice name in the backlog are written by hand and have to be kept in step with the
 * scenario.
 */
#include "gamekit/rewind_fuzz.h"

#include "gamekit/assembler.h"
#include "gamekit/save_writer.h"

namespace gamekit {

std::vector<uint8_t> RewindFuzzScenario(std::vector<uint32_t>* pages) {
  ScenarioBuilder b;
  b.RawU16(0);  // nothing starts at offset 0: a record's offset 0 means none
  std::vector<uint32_t> at;
  // Each offset is taken just before its command is added, so it names the command's first byte.
  at.push_back(b.Offset());
  b.Message({MessageItem::Name(1), MessageItem::Voice("01", 0, 0), MessageItem::Line("one"),
             MessageItem::Line("two"), MessageItem::PageEnd()});
  at.push_back(b.Offset());
  b.Message({MessageItem::Name(2), MessageItem::Backlog(), MessageItem::Line("three"), MessageItem::PageEnd()});
  at.push_back(b.Offset());
  b.Cmd(81, {Arg::Strings({"A", "B", "C", "D", "E", "F", "G"})});
  b.Cmd(62, {Arg::W(1)});
  b.Cmd(204, {Arg::Var(10)});
  at.push_back(b.Offset());
  b.Message({MessageItem::Name(3), MessageItem::Line("four"), MessageItem::Line("five"),
             MessageItem::Line("six"), MessageItem::Line("seven"), MessageItem::Line("eight"),
             MessageItem::PageEnd()});
  b.End();
  if (pages != nullptr) *pages = at;
  return b.Build();
}

std::vector<uint8_t> RewindFuzzRecord() {
  std::vector<uint32_t> pages;
  const std::vector<uint8_t> scenario = RewindFuzzScenario(&pages);
  std::vector<uint8_t> rec = LoadableSaveRecord(1);
  SaveRecordBuilder b;
  // Ring records 36..39: type 0 message records with empty scenes and no band picture.
  const uint32_t offsets[4] = {pages[0], pages[0], pages[1], pages[3]};
  for (int i = 0; i < 4; ++i) {
    // A ring record is 1692 bytes. U32 counts in words and Text in bytes, hence the division by 4:
    // record 36 starts at byte 60912, word 15228.
    const size_t r = static_cast<size_t>(36 + i) * 1692;
    b.U32("rewind_ring", offsets[i], r / 4);
    // The explicit length 5 keeps the terminating zero. The four 16-byte names fill bytes 4 to 67,
    // right up to the words written next.
    for (size_t name = 0; name < 4; ++name) b.Text("rewind_ring", std::string("NULL", 5), r + 4 + name * 16);
    for (size_t s = 0; s < 3; ++s) b.U32("rewind_ring", static_cast<uint32_t>(s + 1), (r + 68) / 4 + s);
    b.U32("rewind_ring", 1, (r + 88) / 4);  // speaker
    b.U32("rewind_ring", 0xFFFFFFFFu, (r + 144) / 4);
  }
  // Backlog entries: the three pages (offsets of their first items) and the seven choices.
  const uint32_t firsts[4] = {pages[0] + 4, pages[1] + 4, pages[2] + 4, pages[3] + 4};
  // Must equal the scenario's Line items per message, with the seven choice strings in third
  // place.
  const uint8_t lines[4] = {2, 1, 7, 5};
  for (int i = 0; i < 4; ++i) {
    const size_t e = static_cast<size_t>(i) * 20;
    b.U32("backlog", firsts[i], e / 4);
    b.U8("backlog", i == 0 ? 0 : 0xFF, e + 12);  // archive: the first page has a voice
    b.U8("backlog", lines[i], e + 13);
    b.U8("backlog", static_cast<uint8_t>(i == 2 ? 0 : i + 1), e + 16);
    b.U8("backlog", static_cast<uint8_t>(i == 2 ? 3 : 0), e + 17);
  }
  // The voice name of the first page's Voice item, at byte 8 of entry 0.
  b.Text("backlog", "01", 8);
  b.U32("backlog_view", 4, 4).U32("backlog_view", 1, 7).U32("backlog_view", 2, 10);
  // Only the ring, the replay position and the backlog come from the builder.
  const size_t end = kRewindFuzzAreaStart + kRewindFuzzAreaSize;
  for (size_t i = kRewindFuzzAreaStart; i < end; ++i) {
    // The four skipped bytes are "rewind_index", directly behind the ring. They keep the
    // 0xFFFFFFFE that LoadableSaveRecord stored, where the builder holds only zero.
    if (i < 141563 || i >= 141567) rec[i] = b.bytes()[i];
  }
  return rec;
}

std::vector<uint8_t> RewindFuzzInput(const std::vector<uint8_t>& ops, const std::vector<RewindFuzzPatch>& patches) {
  std::vector<uint8_t> in(ops);
  // Short operation lists are padded and long ones cut, so the patches start at byte 8 whatever is
  // passed.
  in.resize(kRewindFuzzOps, 0);
  for (const RewindFuzzPatch& p : patches) {
    in.push_back(static_cast<uint8_t>(p.offset));
    in.push_back(static_cast<uint8_t>(p.offset >> 8));
    in.push_back(static_cast<uint8_t>(p.offset >> 16));
    // The length is a single byte and nothing is split here, so a patch may hold at most 255
    // bytes.
    in.push_back(static_cast<uint8_t>(p.bytes.size()));
    in.insert(in.end(), p.bytes.begin(), p.bytes.end());
  }
  return in;
}

}  // namespace gamekit
