// Writers of the picture files: loose ".IAF" records, the packs "CG\ST.CGF" / "CG\EV.CGF" (colour
// and mask entries) and "CG\EVB.CGF" (loose-layout records), the composition table
// "CG\EVINFO.BIN" and the two dummy pictures "dummy.iaf" and "sdummy.iaf".
//
// Raw-bytes escapes (RawIafRecord, CgPackWriter::AddRawEntry) let tests write damaged files.
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "gamekit/pack_encoder.h"
#include "gamekit/picture_writer.h"

namespace gamekit {

using Bytes = std::vector<uint8_t>;

struct IafWords {
  uint32_t h0 = 0, h1 = 0, h2 = 0, h3 = 0;
};
constexpr uint32_t kMaskedPictureWord = 400;

// A loose record: one ignored byte, u32 N, N packed bytes, h0..h3, the size word.
Bytes IafRecord(const Bytes& picture, IafWords words, PackMode mode = PackMode::Stored);
// The same from a ready packed stream and size word (for damaged records).
Bytes RawIafRecord(const Bytes& stream, uint32_t sizeWord, IafWords words);
// The record of an image: masked images get h2 = 400 and their mask behind the colour BMP.
Bytes IafRecordOf(const Image& image, uint32_t x, uint32_t y, PackMode mode = PackMode::Stored);

// ST.CGF / EV.CGF: entries in the order added; a colour entry uses the last mask added before it.
class CgPackWriter {
 public:
  explicit CgPackWriter(PackMode mode = PackMode::Stored) : mode_(mode) {}
  // A mask entry (its record carries the words) and a colour entry.
  void AddMask(const std::string& name, const Bytes& maskBmp, IafWords words);
  void AddColour(const std::string& name, const Bytes& colourBmp);
  // Both entries of a masked image: the mask under maskName, the colour under name.
  void AddImage(const std::string& name, const std::string& maskName, const Image& image,
                uint32_t x, uint32_t y);
  // An entry (name: up to 28 raw bytes, unterminated when 28 long) with raw record bytes, placed
  // among the records like any other.
  void AddRawEntry(const std::string& name28, const Bytes& record, bool mask);
  // An entry with a raw offset word (bit 31 included) and no record of its own.
  void AddRawOffset(const std::string& name28, uint32_t offsetWord);
  Bytes Build() const;

 private:
  struct Entry {
    std::string name;
    bool mask = false;
    bool rawOffset = false;
    uint32_t offsetWord = 0;
    Bytes record;
  };
  PackMode mode_;
  std::vector<Entry> entries_;
};

// EVB.CGF: entries "LEAF.IAF" with loose-layout records.
class EvbPackWriter {
 public:
  void Add(const std::string& leaf, const Bytes& iafRecord);
  Bytes Build() const;

 private:
  std::vector<std::pair<std::string, Bytes>> entries_;
};

// One record of EVINFO.BIN. count kOverlayCountOfList takes overlays.size(); any other value is
// written as given (also out-of-range ones, for tests).
constexpr int32_t kOverlayCountOfList = INT32_MIN;
struct CompositionEntry {
  std::string name;
  std::string base;
  std::vector<std::string> overlays;
  int32_t count = kOverlayCountOfList;
};
// announced: the record count written at the front (-1 = the number of entries).
Bytes CompositionTable(const std::vector<CompositionEntry>& entries, int64_t announced = -1);

// The two dummy pictures: "dummy.iaf" an 800 x 600 grey frame picture, "sdummy.iaf" a 200 x 400
// masked figure (h2 = 400). small picks the second.
Image DummyImage(bool small);
Bytes DummyRecord(bool small, PackMode mode = PackMode::Stored);
// Writes both dummies into folder ("" = the current folder). False on a write failure.
bool WriteDummyPictures(const std::string& folder);

// The start-up picture "CG\BASE.IAF" of width x height: a dark blue gradient with soft shapes,
// no text. WriteStartupPictures writes it (folder/CG must exist) and the two dummies.
Image BaseImage(int32_t width, int32_t height);
bool WriteStartupPictures(const std::string& folder, int32_t width = 800, int32_t height = 600);

}  // namespace gamekit
