// The RIFF WAVE reader: accepted and refused formats, chunk walking and bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "gamekit/sound_writer.h"
#include "platform/wav.h"

namespace plat {
namespace {

using gamekit::WavSpec;
using gamekit::WriteWav;

// Checks WavReader against files built in memory by WriteWav, patched byte by byte where a test
// needs a layout the writer does not give. One table settles which formats open; the other tests
// follow chunk walking, sequential reads, the cut at the end of the file or of the RIFF size, and
// opening without a data chunk. The two helpers build the extra "fmt " bytes for MS ADPCM and for
// the extensible form. The patches use fixed offsets, which hold while the "fmt " body is 16
// bytes: its size field is at 16, the data chunk at 36 and the samples at 44.
std::vector<uint8_t> AdpcmExtension() {
  std::vector<uint8_t> e = {0xF4, 0x03, 7, 0};  // 1012 frames per block (1024-byte stereo blocks)
  const int16_t coef[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
  for (int16_t c : coef) {
    // Low byte first, as RIFF is little-endian: -256 is 0xFF00 and goes out as 00 FF. With the 4
    // bytes above, the 14 values make an extension of 32 bytes.
    e.push_back(static_cast<uint8_t>(c));
    e.push_back(static_cast<uint8_t>(static_cast<uint16_t>(c) >> 8));
  }
  return e;
}

// The extensible form's extension: valid bits, channel mask, subformat GUID with the given tag.
std::vector<uint8_t> Extensible(uint16_t subtag) {
  // 2 bytes of valid bits, 4 of channel mask (3 is front left and right) and 16 of GUID make 22.
  // The tag fills the GUID's first two bytes, so tag 3 starts it with 03 00.
  std::vector<uint8_t> e = {16, 0, 3, 0, 0, 0, static_cast<uint8_t>(subtag), static_cast<uint8_t>(subtag >> 8),
                            0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  return e;
}

TEST(WavTest, AcceptsPcmAndMsAdpcmAndRefusesOtherFormats) {
  struct Case {
    const char* what;
    WavSpec spec;
    bool ok;
  } cases[] = {
      {"pcm 16 mono", {1, 1, 44100, 16, 0, {}, {}}, true},
      {"pcm 8 stereo", {1, 2, 22050, 8, 0, {}, {}}, true},
      {"extensible pcm", {0xFFFE, 2, 44100, 16, 0, Extensible(1), {}}, true},
      {"ms adpcm", {2, 2, 22050, 4, 1024, AdpcmExtension(), {}}, true},
      {"extensible float", {0xFFFE, 2, 44100, 16, 0, Extensible(3), {}}, false},
      {"extensible adpcm", {0xFFFE, 2, 22050, 4, 1024, Extensible(2), {}}, false},
      {"float", {3, 1, 44100, 32, 0, {}, {}}, false},
      {"ima adpcm", {0x11, 1, 22050, 4, 512, {0xF9, 0x03}, {}}, false},
      {"mp3", {0x55, 2, 44100, 0, 1, {}, {}}, false},
      {"pcm 24", {1, 2, 44100, 24, 0, {}, {}}, false},
      {"pcm 3 channels", {1, 3, 44100, 16, 0, {}, {}}, false},
      {"pcm 50 Hz", {1, 1, 50, 16, 0, {}, {}}, false},
      {"adpcm without extension", {2, 1, 22050, 4, 512, {}, {}}, false},
      {"adpcm 8 bits", {2, 1, 22050, 8, 1024, AdpcmExtension(), {}}, false},
  };
  for (const auto& c : cases) {
    // The same 64 zero bytes go into each file, so only the format decides. They are also less
    // than one 1024-byte ADPCM block, which does not stop the file from opening.
    const auto bytes = WriteWav(c.spec, std::vector<uint8_t>(64, 0));
    WavReader r;
    EXPECT_EQ(r.OpenMemory(bytes.data(), bytes.size()), c.ok) << c.what;
    EXPECT_EQ(r.IsOpen(), c.ok) << c.what;
  }
}

TEST(WavTest, ReadsTheDataChunkAndIgnoresChunksAroundIt) {
  std::vector<uint8_t> data(1001);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  WavSpec spec{1, 1, 11025, 8, 0, {}, {}};
  // The literal is split because a hex escape takes in every hex digit after it, and "abcd" would
  // be swallowed by \x00.
  const char list[] = "LIST\x04\x00\x00\x00" "abcd";
  // 8 bytes of chunk header and 4 of body; stopping at 12 leaves out the literal's terminating
  // zero.
  spec.trailing.assign(list, list + 12);
  auto bytes = WriteWav(spec, data);
  // An odd-sized chunk (with its pad byte) between "fmt " and "data".
  const uint8_t junk[] = {'f', 'a', 'c', 't', 3, 0, 0, 0, 1, 2, 3, 0};
  // RIFF header, chunk header and the 16-byte body of a PCM "fmt " chunk: the data chunk starts at
  // 36.
  const size_t data_at = 12 + 8 + 16;
  bytes.insert(bytes.begin() + data_at, junk, junk + sizeof junk);
  // The RIFF size leaves out its own 8-byte header and has to be set again after the insertion.
  // The memcpy stores it in host order, so this needs a little-endian machine.
  const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
  std::memcpy(bytes.data() + 4, &riff, 4);

  WavReader r;
  ASSERT_TRUE(r.OpenMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(r.Codec(), WavCodec::kPcm);
  EXPECT_EQ(r.Pcm(), (PcmFormat{11025, 8, 1}));
  ASSERT_EQ(r.DataSize(), 1001u);
  std::vector<uint8_t> got(2000, 0xEE);
  EXPECT_EQ(r.Read(got.data(), 600), 600u);
  // Asks for more than is left: 1001 - 600 = 401 bytes come back, and the guard value after them
  // must survive.
  EXPECT_EQ(r.Read(got.data() + 600, 1000), 401u);
  EXPECT_EQ(r.Read(got.data(), 10), 0u);
  EXPECT_EQ(r.DataRead(), 1001u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), got.begin()));
  EXPECT_EQ(got[1001], 0xEE);
  r.RewindData();
  EXPECT_EQ(r.Read(got.data(), 1), 1u);
  EXPECT_EQ(got[0], data[0]);
}

TEST(WavTest, ChunksAreCutToTheFileAndBrokenFilesRefused) {
  const auto good = WriteWav({1, 2, 44100, 16, 0, {}, {}}, std::vector<uint8_t>(4000, 1));
  {
    // Truncated inside the data: the data chunk gives what the file holds.
    WavReader r;
    ASSERT_TRUE(r.OpenMemory(good.data(), 1000));
    // The samples start at 44, so 956 of the 4000 bytes remain.
    EXPECT_EQ(r.DataSize(), 1000u - 44);
    std::vector<uint8_t> buf(5000);
    EXPECT_EQ(r.Read(buf.data(), buf.size()), 1000u - 44);
  }
  {
    // A RIFF size that ends inside the data cuts it there too.
    auto b = good;
    // The size counts from byte 8: 4 for "WAVE", 24 for the "fmt " chunk and 8 for the data
    // header, then 100 bytes of samples.
    const uint32_t riff = 36 + 100;
    std::memcpy(b.data() + 4, &riff, 4);
    WavReader r;
    ASSERT_TRUE(r.OpenMemory(b.data(), b.size()));
    EXPECT_EQ(r.DataSize(), 100u);
  }
  // Each case writes patch at offset at in a good file, then passes only the first keep bytes; a
  // keep of 0 passes the whole file. The huge size, 0xFFFFFFF0, would wrap to 4 if added to the
  // body's offset 20 in 32 bits.
  struct Broken {
    const char* what;
    size_t at;
    std::vector<uint8_t> patch;
    size_t keep;
  } broken[] = {
      {"not RIFF", 0, {'R', 'I', 'F', 'X'}, 0},
      {"not WAVE", 8, {'A', 'V', 'I', ' '}, 0},
      {"fmt shorter than 16", 16, {14, 0, 0, 0}, 0},
      {"no fmt", 12, {'f', 'm', 't', 'X'}, 0},
      {"no data", 36, {'d', 'a', 't', 'X'}, 0},
      {"cut in the fmt chunk", 0, {}, 30},
      {"cut in the header", 0, {}, 10},
      {"huge chunk size", 16, {0xF0, 0xFF, 0xFF, 0xFF}, 0},
  };
  for (const auto& c : broken) {
    auto b = good;
    std::copy(c.patch.begin(), c.patch.end(), b.begin() + c.at);
    WavReader r;
    EXPECT_FALSE(r.OpenMemory(b.data(), c.keep ? c.keep : b.size())) << c.what;
  }
}

TEST(WavTest, FormatTemplateNeedsOnlyTheFmtChunk) {
  auto b = WriteWav({1, 2, 44100, 16, 0, {}, {}}, {});
  b.resize(36);  // RIFF header and fmt chunk only
  // 36 bytes in the file less the 8 that the RIFF size does not count.
  const uint32_t riff = 28;
  std::memcpy(b.data() + 4, &riff, 4);
  WavReader r;
  EXPECT_FALSE(r.OpenMemory(b.data(), b.size()));
  // With false as the last argument the missing data chunk is accepted. The reader is the one that
  // has just refused the same bytes.
  ASSERT_TRUE(r.OpenMemory(b.data(), b.size(), false));
  EXPECT_EQ(r.Pcm(), (PcmFormat{44100, 16, 2}));
}

}  // namespace
}  // namespace plat
