/*
 * Builds picture files in memory: it packs each bitmap, wraps it in a record and, for packs,
 * places the records behind a directory of names and offsets. The pack writers only collect
 * entries; Build then goes over them twice in the same order, first for the directory and then for
 * the records, so the offsets agree with the data.
 */
#include "gamekit/pack_writer.h"

#include <cstring>

#include "gamekit/menu_strings_writer.h"

namespace gamekit {
namespace {

// Short names are padded with zeros and long ones cut; a name that fills the field has no
// terminator.
void PutName(Bytes& out, const std::string& name, size_t field) {
  for (size_t i = 0; i < field; ++i) out.push_back(i < name.size() ? uint8_t(name[i]) : 0);
}

void AppendWords(Bytes& out, IafWords w) {
  AppendU32(out, w.h0);
  AppendU32(out, w.h1);
  AppendU32(out, w.h2);
  AppendU32(out, w.h3);
}

// Size word and stream of a packing.
void Packed(PackMode mode, const Bytes& data, uint32_t* word, Bytes* stream) {
  // Pack puts the size word right before the stream, but the records need the two apart.
  const Bytes all = Pack(mode, data);
  *word = uint32_t(all[0]) | uint32_t(all[1]) << 8 | uint32_t(all[2]) << 16 |
          uint32_t(all[3]) << 24;
  stream->assign(all.begin() + 4, all.end());
}

}  // namespace

Bytes RawIafRecord(const Bytes& stream, uint32_t sizeWord, IafWords words) {
  Bytes out;
  out.push_back(0);
  // Counts the stream as given, even when sizeWord disagrees with it.
  AppendU32(out, uint32_t(stream.size()));
  out.insert(out.end(), stream.begin(), stream.end());
  AppendWords(out, words);
  AppendU32(out, sizeWord);
  return out;
}

Bytes IafRecord(const Bytes& picture, IafWords words, PackMode mode) {
  uint32_t word;
  Bytes stream;
  Packed(mode, picture, &word, &stream);
  return RawIafRecord(stream, word, words);
}

Bytes IafRecordOf(const Image& image, uint32_t x, uint32_t y, PackMode mode) {
  IafWords words{x, y, image.mask.empty() ? 0u : kMaskedPictureWord, 0};
  return IafRecord(PictureBytes(image), words, mode);
}

// Here the words, the length and the size word all precede the stream; in a loose record only the
// length does.
void CgPackWriter::AddMask(const std::string& name, const Bytes& maskBmp, IafWords words) {
  uint32_t word;
  Bytes stream;
  Packed(mode_, maskBmp, &word, &stream);
  Entry e{name, true, false, 0, {}};
  AppendWords(e.record, words);
  AppendU32(e.record, uint32_t(stream.size()));
  AppendU32(e.record, word);
  e.record.insert(e.record.end(), stream.begin(), stream.end());
  entries_.push_back(std::move(e));
}

void CgPackWriter::AddColour(const std::string& name, const Bytes& colourBmp) {
  uint32_t word;
  Bytes stream;
  Packed(mode_, colourBmp, &word, &stream);
  Entry e{name, false, false, 0, {}};
  AppendU32(e.record, uint32_t(stream.size()));
  AppendU32(e.record, word);
  e.record.insert(e.record.end(), stream.begin(), stream.end());
  entries_.push_back(std::move(e));
}

void CgPackWriter::AddImage(const std::string& name, const std::string& maskName,
                            const Image& image, uint32_t x, uint32_t y) {
  // The mask goes first because a colour entry uses the last mask before it.
  AddMask(maskName, MaskBmp(image), IafWords{x, y, kMaskedPictureWord, 0});
  AddColour(name, ColourBmp(image));
}

void CgPackWriter::AddRawEntry(const std::string& name28, const Bytes& record, bool mask) {
  entries_.push_back(Entry{name28, mask, false, 0, record});
}

void CgPackWriter::AddRawOffset(const std::string& name28, uint32_t offsetWord) {
  entries_.push_back(Entry{name28, (offsetWord & 0x80000000u) != 0, true, offsetWord, {}});
}

Bytes CgPackWriter::Build() const {
  Bytes out;
  AppendU32(out, uint32_t(entries_.size()));
  // Offsets count from the start of the file, past the count and 32 bytes per entry. Two records
  // of 10 and 20 bytes land at 68 and 78; a mask at 68 is written as 0x80000044.
  uint32_t at = uint32_t(4 + 32 * entries_.size());
  for (const Entry& e : entries_) {
    PutName(out, e.name, 28);
    uint32_t word = e.rawOffset ? e.offsetWord : (at | (e.mask ? 0x80000000u : 0));
    AppendU32(out, word);
    // A raw offset entry has no record, so it must not move the next offset.
    if (!e.rawOffset) at += uint32_t(e.record.size());
  }
  for (const Entry& e : entries_) out.insert(out.end(), e.record.begin(), e.record.end());
  return out;
}

// The name field has 16 bytes, so a leaf of up to 12 characters keeps its ending whole.
void EvbPackWriter::Add(const std::string& leaf, const Bytes& iafRecord) {
  entries_.emplace_back(leaf + ".IAF", iafRecord);
}

Bytes EvbPackWriter::Build() const {
  Bytes out;
  AppendU32(out, uint32_t(entries_.size()));
  uint32_t at = uint32_t(4 + 20 * entries_.size());
  for (const auto& [name, record] : entries_) {
    PutName(out, name, 16);
    AppendU32(out, at);
    at += uint32_t(record.size());
  }
  for (const auto& e : entries_) out.insert(out.end(), e.second.begin(), e.second.end());
  return out;
}

Bytes CompositionTable(const std::vector<CompositionEntry>& entries, int64_t announced) {
  Bytes out;
  AppendU32(out, uint32_t(announced < 0 ? int64_t(entries.size()) : announced));
  for (const CompositionEntry& e : entries) {
    PutName(out, e.name, 16);
    PutName(out, e.base, 16);
    // Three overlay fields are written whatever the list holds, with zeros for absent ones, which
    // keeps each record at 84 bytes.
    for (size_t k = 0; k < 3; ++k) PutName(out, k < e.overlays.size() ? e.overlays[k] : "", 16);
    AppendU32(out, uint32_t(e.count == kOverlayCountOfList ? int32_t(e.overlays.size()) : e.count));
  }
  return out;
}

Image DummyImage(bool small) {
  if (small) {
    Image image = SolidImage(200, 400, 0x808080, true);
    SetMask(image, 255);
    FillDisc(image, 100, 80, 50, 0xA0A0A0, 0);
    FillRect(image, 50, 140, 100, 240, 0x909090, 0);
    return image;
  }
  Image image = GradientImage(800, 600, 0x404040, 0x808080);
  FillRect(image, 0, 0, 800, 8, 0xC0C0C0);
  FillRect(image, 0, 592, 800, 8, 0xC0C0C0);
  FillRect(image, 0, 0, 8, 600, 0xC0C0C0);
  FillRect(image, 792, 0, 8, 600, 0xC0C0C0);
  return image;
}

Bytes DummyRecord(bool small, PackMode mode) {
  return IafRecordOf(DummyImage(small), 0, 0, mode);
}

bool WriteDummyPictures(const std::string& folder) {
  // An empty folder must not give a leading slash, which would mean the root.
  const std::string prefix = folder.empty() ? "" : folder + "/";
  return WriteBytes(prefix + "dummy.iaf", DummyRecord(false, PackMode::Lzss)) &&
         WriteBytes(prefix + "sdummy.iaf", DummyRecord(true, PackMode::Lzss));
}

Image BaseImage(int32_t width, int32_t height) {
  Image image = GradientImage(width, height, 0x101838, 0x304878);
  FillDisc(image, width * 3 / 4, height / 3, height / 5, 0x5060A0);
  // This darker disc covers the upper right of the first and leaves a crescent.
  FillDisc(image, width * 3 / 4 + height / 20, height / 3 - height / 20, height / 6, 0x283870);
  // Subtracting, rather than using height / 6, reaches the bottom edge whatever the rounding: a
  // height of 601 gives 500 and 101.
  FillRect(image, 0, height * 5 / 6, width, height - height * 5 / 6, 0x182040);
  for (int32_t i = 0; i < 12; ++i) {
    // Fixed steps and remainders scatter the dots over the upper half, the same each time. height
    // must be at least 2, or the remainder divides by zero.
    FillDisc(image, (i * 149 + 37) % width, (i * 83 + 19) % (height / 2), 2, 0xE0E0F0);
  }
  return image;
}

bool WriteStartupPictures(const std::string& folder, int32_t width, int32_t height) {
  const std::string prefix = folder.empty() ? "" : folder + "/";
  return WriteDummyPictures(folder) &&
         WriteBytes(prefix + "CG/BASE.IAF", IafRecordOf(BaseImage(width, height), 0, 0,
                                                        PackMode::Lzss));
}

}  // namespace gamekit
