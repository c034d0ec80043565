// Writers of the save files: records from a field table of their own (written apart from the
// game's reader, so tests cross-check the two), the slot file and the quick-save file, and raw
// patches for damaged and foreign files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gamekit {

constexpr size_t kSaveRecordBytes = 156231;
constexpr int kSlotFileRecords = 200;

// One field of a save record: its name, where it starts and its size in bytes.
struct SaveRecordField {
  const char* name;
  size_t offset;
  size_t size;
};
// The 53 fields in record order; they cover the record without a gap.
const std::vector<SaveRecordField>& SaveRecordFields();
// The field of that name (aborts on an unknown name: a test's typo).
const SaveRecordField& SaveField(const char* name);

// A record built field by field; every field starts zero.
class SaveRecordBuilder {
 public:
  SaveRecordBuilder() : bytes_(kSaveRecordBytes, 0) {}
  // Bytes into a field from its start (cut to the field), or at a byte index within it.
  SaveRecordBuilder& Bytes(const char* field, const std::vector<uint8_t>& data, size_t at = 0);
  SaveRecordBuilder& Text(const char* field, const std::string& text, size_t at = 0);
  // Little-endian words at word index `index` of a field.
  SaveRecordBuilder& U8(const char* field, uint8_t v, size_t index = 0);
  SaveRecordBuilder& U16(const char* field, uint16_t v, size_t index = 0);
  SaveRecordBuilder& U32(const char* field, uint32_t v, size_t index = 0);
  SaveRecordBuilder& Date(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  uint8_t* At(const char* field, size_t at, size_t n);
  std::vector<uint8_t> bytes_;
};

// A record the game loads against a scenario of at least 16 bytes: a date, variable 1 = tag,
// the read position at offset 1, no message, live rewind.
std::vector<uint8_t> LoadableSaveRecord(uint16_t tag);

// The slot file: the header, then 200 records (records[i] for i below its count, empty after).
// kept < 200 cuts the file after that many records (a file left short).
std::vector<uint8_t> SlotSaveFile(const std::string& header, const std::vector<std::vector<uint8_t>>& records,
                                  int kept = kSlotFileRecords);
// The quick-save file: the header and the records in order.
std::vector<uint8_t> QuickSaveFile(const std::string& header, const std::vector<std::vector<uint8_t>>& records);

// Raw patches: bytes put at an offset of a file (grown with zeros when needed).
struct SaveRecordPatch {
  size_t offset;
  std::vector<uint8_t> bytes;
};
void ApplySaveRecordPatches(std::vector<uint8_t>* file, const std::vector<SaveRecordPatch>& patches);

// The journal of a slot write: "SVJ1", u32 record number, the record, the CRC-32 of all before
// (torn: the checksum off by one).
std::vector<uint8_t> SlotJournal(uint32_t record_number, const std::vector<uint8_t>& record, bool torn = false);

// An input of the save-file fuzz targets: mode, bank, remembered slot and answers, then each
// patch as u8 record, u24 offset within the record, u8 length and its bytes (offsets of the
// patches here count from the first record).
std::vector<uint8_t> SaveFuzzInput(uint8_t mode, uint8_t bank, uint8_t slot, uint8_t answers,
                                   const std::vector<SaveRecordPatch>& patches);

}  // namespace gamekit
