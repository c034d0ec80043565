/*
 * Produces save records, the files that hold them, journals and fuzz inputs as plain byte vectors.
 * One table of names and sizes fixes the record layout; SaveRecordBuilder finds a field there by
 * name and writes its numbers low byte first. LoadableSaveRecord uses the builder for a ready-made
 * base record, and the file writers string finished records together behind a header. Patches are
 * applied afterwards to raw bytes, without regard to fields.
 */
#include "gamekit/save_writer.h"

#include <cstdlib>
#include <cstring>

#include "platform/crc32.h"

namespace gamekit {

// The table is built on the first call and kept, so the references handed out stay valid. The
// order of the rows is the layout: moving or resizing one shifts all the fields behind it.
const std::vector<SaveRecordField>& SaveRecordFields() {
  // Sizes only: each field starts where the one before ends.
  static const std::vector<SaveRecordField> fields = [] {
    const std::pair<const char*, size_t> rows[] = {
        {"thumbnail", 120 * 144 * 4}, {"date", 10}, {"label", 24}, {"title", 128},
        {"word141", 4}, {"name1", 17}, {"name2", 17}, {"vars", 2048}, {"call_stack", 512},
        {"zero_a", 4}, {"call_depth", 1}, {"continue", 4}, {"resume_offset", 4},
        {"resume_code", 4}, {"item_count", 4}, {"items_done", 4}, {"message_id", 4},
        {"game_mode", 1}, {"result", 1}, {"zero_b", 8}, {"se_no", 4}, {"bgm_no", 4}, {"se_loops", 4}, {"bgm_loops", 4},
        {"vse_no", 4}, {"vse_loops", 4}, {"pair72", 8},
        {"colours", 8}, {"font", 8}, {"font_kind", 1}, {"msg_lines", 384}, {"pending_plate", 4},
        {"speaker_bytes", 3}, {"scene_layers", 4 * 380}, {"force_redraw", 4},
        {"rewind_ring", 40 * 1692}, {"rewind_index", 4}, {"zero_c", 4},
        {"backlog", 200 * 20 + 20}, {"backlog_view", 144}, {"backlog_busy", 4},
        {"choice_layout", 32}, {"speaker_state", 16}, {"visit_counters", 8192},
        {"full_pic_name", 260}, {"full_pic_params", 8}, {"msg_voice", 12},
        {"color_effects", 32 * 48}, {"color_effect_count", 4}, {"scroll", 16}, {"char_x", 20},
        {"battle_counters", 360}, {"battle_extra", 36}};
    std::vector<SaveRecordField> out;
    size_t at = 0;
    for (const auto& [name, size] : rows) {
      out.push_back({name, at, size});
      // The running sum gives the offsets: "thumbnail" is 120 * 144 * 4 = 69120 bytes, so "date"
      // starts at 69120 and "label" at 69130.
      at += size;
    }
    // Catches a wrong size or a lost row, but not two swapped rows, as their sum is the same.
    if (at != kSaveRecordBytes) std::abort();
    return out;
  }();
  return fields;
}

const SaveRecordField& SaveField(const char* name) {
  for (const SaveRecordField& f : SaveRecordFields()) {
    if (std::strcmp(f.name, name) == 0) return f;
  }
  std::abort();
}

// The one place that turns a field and a byte index into an address. A write that would spill into
// the next field aborts.
uint8_t* SaveRecordBuilder::At(const char* field, size_t at, size_t n) {
  const SaveRecordField& f = SaveField(field);
  if (at + n > f.size) std::abort();
  return bytes_.data() + f.offset + at;
}

SaveRecordBuilder& SaveRecordBuilder::Bytes(const char* field, const std::vector<uint8_t>& data, size_t at) {
  const SaveRecordField& f = SaveField(field);
  // Data too long for the field is cut rather than refused: 30 bytes put at index 20 of the
  // 24-byte "label" write 4. A start at or past the end writes nothing, whereas U8, U16 and U32
  // abort there.
  const size_t n = at >= f.size ? 0 : std::min(data.size(), f.size - at);
  if (n > 0) std::memcpy(At(field, at, n), data.data(), n);
  return *this;
}

SaveRecordBuilder& SaveRecordBuilder::Text(const char* field, const std::string& text, size_t at) {
  // Adds no terminator. A caller that needs one puts it in the string, as std::string("NULL", 5)
  // does.
  return Bytes(field, std::vector<uint8_t>(text.begin(), text.end()), at);
}

SaveRecordBuilder& SaveRecordBuilder::U8(const char* field, uint8_t v, size_t index) {
  *At(field, index, 1) = v;
  return *this;
}

SaveRecordBuilder& SaveRecordBuilder::U16(const char* field, uint16_t v, size_t index) {
  // The index counts words, not bytes: index 1 covers bytes 2 and 3 of the field. Fields may start
  // at odd offsets, so the value is stored byte by byte.
  uint8_t* p = At(field, index * 2, 2);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  return *this;
}

SaveRecordBuilder& SaveRecordBuilder::U32(const char* field, uint32_t v, size_t index) {
  uint8_t* p = At(field, index * 4, 4);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  return *this;
}

SaveRecordBuilder& SaveRecordBuilder::Date(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                                           uint16_t minute) {
  return U16("date", year, 0).U16("date", month, 1).U16("date", day, 2).U16("date", hour, 3).U16("date", minute, 4);
}

std::vector<uint8_t> LoadableSaveRecord(uint16_t tag) {
  SaveRecordBuilder b;
  b.Date(2024, 5, 6, 7, 8).Text("label", "label").Text("title", "title").U16("vars", tag, 1);
  // Read as signed numbers, the last two are -1 for no message and -2 for live rewind.
  b.U32("continue", 1).U32("message_id", 0xFFFFFFFFu).U32("rewind_index", 0xFFFFFFFEu);
  // Every scene layer empty ("NULL"), each name at byte 4 of its 380-byte layer.
  for (size_t layer = 0; layer < 4; ++layer) b.Text("scene_layers", std::string("NULL", 5), layer * 380 + 4);
  b.U32("msg_voice", 0xFFFFFFFFu, 0).U32("msg_voice", 0xFFFFFFFFu, 1).U32("msg_voice", 0xFFFFFFFFu, 2);
  return b.bytes();
}

std::vector<uint8_t> SlotSaveFile(const std::string& header, const std::vector<std::vector<uint8_t>>& records,
                                  int kept) {
  std::vector<uint8_t> out(header.begin(), header.end());
  // More than 200 kept records are held to 200, and a negative count leaves the header alone.
  for (int i = 0; i < kept && i < kSlotFileRecords; ++i) {
    if (i < static_cast<int>(records.size()) && records[i].size() == kSaveRecordBytes) {
      out.insert(out.end(), records[i].begin(), records[i].end());
    } else {
      // A missing record, or one of the wrong size, becomes zeros of full length. That keeps
      // record i at header size + i * 156231, so record 2 lies 312462 bytes behind the header.
      out.resize(out.size() + kSaveRecordBytes, 0);
    }
  }
  return out;
}

std::vector<uint8_t> QuickSaveFile(const std::string& header, const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> out(header.begin(), header.end());
  // Sizes are not checked here, so a short record moves the ones behind it forward.
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

void ApplySaveRecordPatches(std::vector<uint8_t>* file, const std::vector<SaveRecordPatch>& patches) {
  for (const SaveRecordPatch& p : patches) {
    // Must come before the resize, or an empty patch past the end would still lengthen the file.
    if (p.bytes.empty()) continue;
    // A 4-byte patch at offset 12 of a 10-byte file makes it 16 bytes long, with zeros at 10 and
    // 11. Patches apply in order, so a later one wins where two overlap.
    if (file->size() < p.offset + p.bytes.size()) file->resize(p.offset + p.bytes.size(), 0);
    std::memcpy(file->data() + p.offset, p.bytes.data(), p.bytes.size());
  }
}

std::vector<uint8_t> SlotJournal(uint32_t record_number, const std::vector<uint8_t>& record, bool torn) {
  std::vector<uint8_t> j = {'S', 'V', 'J', '1'};
  for (int i = 0; i < 4; ++i) j.push_back(static_cast<uint8_t>(record_number >> (8 * i)));
  j.insert(j.end(), record.begin(), record.end());
  // Computed before its own bytes are appended, so it covers the mark, the number and the record.
  const uint32_t crc = plat::Crc32(j.data(), j.size()) + (torn ? 1 : 0);
  for (int i = 0; i < 4; ++i) j.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return j;
}

std::vector<uint8_t> SaveFuzzInput(uint8_t mode, uint8_t bank, uint8_t slot, uint8_t answers,
                                   const std::vector<SaveRecordPatch>& patches) {
  std::vector<uint8_t> in = {mode, bank, slot, answers};
  for (const SaveRecordPatch& p : patches) {
    // A file-wide offset is split into record and position: 156236 becomes record 1, offset 5.
    const size_t record = p.offset / kSaveRecordBytes, off = p.offset % kSaveRecordBytes;
    // The length field is one byte, so a patch of 600 bytes goes out as pieces of 255, 255 and 90,
    // each with its own header. An empty patch still yields one entry of length 0, and the break
    // below ends the loop after it.
    for (size_t done = 0; done < p.bytes.size() || (done == 0 && p.bytes.empty()); done += 255) {
      const size_t n = std::min<size_t>(255, p.bytes.size() - done);
      const size_t at = off + done;
      in.insert(in.end(), {static_cast<uint8_t>(record), static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8),
                           static_cast<uint8_t>(at >> 16), static_cast<uint8_t>(n)});
      in.insert(in.end(), p.bytes.begin() + done, p.bytes.begin() + done + n);
      if (p.bytes.empty()) break;
    }
  }
  return in;
}

}  // namespace gamekit
