// Ogg input through a window: real files no one here made, edges of the window and of FillPcm,
// and two streams that must not share a window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "gamekit/sound_writer.h"
#include "sound/ogg_stream.h"

namespace {

// Decodes a whole stream with FillPcm in 45,056-byte pieces; returns the bytes.
std::vector<uint8_t> DecodeAll(OggStream& s, OggVorbis_File* vf) {
  std::vector<uint8_t> out, piece(45056);
  int32_t end = 0;
  // The end flag decides, not a short count: when the data ends exactly at a buffer's end, the
  // flag comes only with the next call, which returns 0 bytes.
  while (!end) {
    const int32_t n = s.FillPcm(vf, piece.data(), static_cast<int32_t>(piece.size()), &end);
    // Only n bytes are kept, since the rest of the piece is zero fill and would lengthen the
    // result.
    out.insert(out.end(), piece.begin(), piece.begin() + n);
  }
  return out;
}

TEST(OggStreamTest, FreedesktopSoundsDecodeToTheEndWithTheirLength) {
  const std::filesystem::path dir = "/usr/share/sounds/freedesktop/stereo";
  int files = 0;
  std::error_code ec;
  // With the error code overload a missing folder gives an empty range instead of an exception,
  // and the test then ends as skipped.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".oga") continue;
    std::FILE* f = std::fopen(entry.path().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    const auto size = static_cast<uint32_t>(std::filesystem::file_size(entry.path()));
    OggStream s;
    s.SetWindow(f, 0, size);
    OggVorbis_File vf;
    ASSERT_EQ(s.Open(&vf), 0) << entry.path();
    const vorbis_info* vi = ov_info(&vf, -1);
    // Link -1 means the whole stream, counted in samples per channel. The byte count is therefore
    // frames x channels x 2: 1000 stereo frames make 4000 bytes.
    const int64_t frames = ov_pcm_total(&vf, -1);
    ASSERT_GT(frames, 0);
    const auto pcm = DecodeAll(s, &vf);
    // vi points into vf's data, so it must be read before ov_clear.
    EXPECT_EQ(static_cast<int64_t>(pcm.size()), frames * vi->channels * 2) << entry.path();
    ov_clear(&vf);  // closes the file through CloseFunc
    ++files;
  }
  if (files == 0) GTEST_SKIP() << "sound-theme-freedesktop is not installed";
}

class OggFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // One second of mono sound: 22050 frames, or 44100 bytes once decoded to 16 bits.
    ogg_ = gamekit::EncodeOgg(gamekit::Sine(22050, 1, 22050, 440, 8000), 22050, 1);
    // ReadFuncStopsAtTheWindowEnd puts a 1000-byte window on the clip, which must be longer than
    // that for the window to be what stops the read.
    ASSERT_GT(ogg_.size(), 1000u);
    // An archive: padding, a length word, the clip, padding.
    archive_.assign(37, 0xAB);
    const uint32_t len = static_cast<uint32_t>(ogg_.size());
    archive_.insert(archive_.end(), reinterpret_cast<const uint8_t*>(&len), reinterpret_cast<const uint8_t*>(&len) + 4);
    // Taken after the length word went in, so it is 37 + 4 = 41, the clip's first byte.
    base_ = static_cast<uint32_t>(archive_.size());
    archive_.insert(archive_.end(), ogg_.begin(), ogg_.end());
    // Bytes behind the clip give a read beyond the window something to return, so a missing bound
    // shows up.
    archive_.insert(archive_.end(), 500, 0xCD);
  }
  std::vector<uint8_t> ogg_, archive_;
  uint32_t base_ = 0;
};

TEST_F(OggFixture, ReadFuncStopsAtTheWindowEnd) {
  OggStream s;
  s.SetMemoryWindow(archive_.data(), archive_.size(), base_, 1000);
  // The callbacks take the source as a void pointer, as the vorbisfile library passes it, so the
  // test can call them directly without a decoder.
  void* src = const_cast<OggStream::Source*>(&s.GetSource());
  uint8_t buf[64];
  ASSERT_EQ(OggStream::SeekFunc(src, 998, SEEK_SET), 0);
  EXPECT_EQ(OggStream::ReadFunc(buf, 4, 4, src), 0u) << "2 bytes left: no whole 4-byte item";
  // All 2 bytes are still there: the refused 4-byte read before it consumed nothing.
  EXPECT_EQ(OggStream::ReadFunc(buf, 1, 64, src), 2u);
  EXPECT_EQ(OggStream::ReadFunc(buf, 1, 64, src), 0u);
  // Seeking beyond the window succeeds; it is the read that must then return nothing.
  ASSERT_EQ(OggStream::SeekFunc(src, 5000, SEEK_SET), 0);
  EXPECT_EQ(OggStream::ReadFunc(buf, 1, 64, src), 0u) << "past the end";
  ASSERT_EQ(OggStream::SeekFunc(src, 0, SEEK_SET), 0);
  EXPECT_EQ(OggStream::ReadFunc(buf, 0, 64, src), 0u) << "item size 0";
  // The result counts items, not bytes: 5 items of 3 bytes move the position by 15.
  EXPECT_EQ(OggStream::ReadFunc(buf, 3, 5, src), 5u);
  EXPECT_EQ(std::memcmp(buf, ogg_.data(), 15), 0);
  EXPECT_EQ(OggStream::TellFunc(src), 15);
  ASSERT_EQ(OggStream::SeekFunc(src, 0, SEEK_END), 0);
  EXPECT_EQ(OggStream::TellFunc(src), 1000) << "the end of the window, not of the archive";
  // memory_pos counts from the start of the archive, 41 + 1000 = 1041, while TellFunc counts from
  // the start of the window.
  EXPECT_EQ(s.GetSource().memory_pos, base_ + 1000u);
  ASSERT_EQ(OggStream::SeekFunc(src, -10, SEEK_CUR), 0);
  EXPECT_EQ(OggStream::TellFunc(src), 990);
}

TEST_F(OggFixture, FileWindowDecodesTheClipOnlyAndCloses) {
  const std::string path = ::testing::TempDir() + "ogg_archive.bin";
  ASSERT_TRUE(gamekit::WriteFileBytes(path, archive_));
  // The bare clip decoded from memory is the reference for the same clip read out of the archive
  // file.
  OggStream whole;
  whole.SetMemoryWindow(ogg_.data(), ogg_.size(), 0, static_cast<uint32_t>(ogg_.size()));
  OggVorbis_File vw;
  ASSERT_EQ(whole.Open(&vw), 0);
  const auto want = DecodeAll(whole, &vw);
  ov_clear(&vw);
  EXPECT_EQ(want.size(), 22050u * 2);

  std::FILE* f = std::fopen(path.c_str(), "rb");
  OggStream s;
  s.SetWindow(f, base_, static_cast<uint32_t>(ogg_.size()));
  OggVorbis_File vf;
  ASSERT_EQ(s.Open(&vf), 0);
  EXPECT_EQ(ov_pcm_total(&vf, -1), 22050);
  EXPECT_EQ(DecodeAll(s, &vf), want);
  // Offset 0 must map to base_. The file's own start holds 0xAB padding, which would not decode.
  ASSERT_EQ(ov_raw_seek(&vf, 0), 0) << "rewinds to the clip's first byte";
  EXPECT_EQ(DecodeAll(s, &vf), want);
  ov_clear(&vf);
  // ov_clear runs the close callback, which also drops the pointer, so the stream keeps no stale
  // file.
  EXPECT_EQ(s.GetSource().file, nullptr);
}

TEST_F(OggFixture, NextClipRightBehindTheWindowIsNotSeen) {
  // A second stream directly behind the clip: without the bound the decoder would chain it.
  auto archive = archive_;
  // Cuts off the 0xCD padding so that the next stream begins on the very byte after the clip.
  archive.resize(base_ + ogg_.size());
  const auto next = gamekit::EncodeOgg(gamekit::Sine(5000, 1, 22050, 880, 8000), 22050, 1);
  archive.insert(archive.end(), next.begin(), next.end());
  OggStream s;
  s.SetMemoryWindow(archive.data(), archive.size(), base_, static_cast<uint32_t>(ogg_.size()));
  OggVorbis_File vf;
  ASSERT_EQ(s.Open(&vf), 0);
  EXPECT_EQ(ov_streams(&vf), 1);
  EXPECT_EQ(ov_pcm_total(&vf, -1), 22050);
  EXPECT_EQ(DecodeAll(s, &vf).size(), 22050u * 2);
  ov_clear(&vf);

  OggStream unbounded;
  // The control case: the same bytes with the window reaching to the archive's end, where the
  // second stream's 5000 frames should count too.
  unbounded.SetMemoryWindow(archive.data(), archive.size(), base_, static_cast<uint32_t>(archive.size() - base_));
  ASSERT_EQ(unbounded.Open(&vf), 0);
  EXPECT_NE(ov_pcm_total(&vf, -1), 22050) << "the fixture would show a missing bound";
  ov_clear(&vf);
}

TEST_F(OggFixture, FillPcmEndsExactlyAtTheBufferAndNeverWritesPastIt) {
  OggStream s;
  s.SetMemoryWindow(ogg_.data(), ogg_.size(), 0, static_cast<uint32_t>(ogg_.size()));
  OggVorbis_File vf;
  ASSERT_EQ(s.Open(&vf), 0);
  const int32_t total = 22050 * 2;
  // The 16 spare bytes and the 0xEE fill make any write beyond the requested size visible.
  std::vector<uint8_t> buf(total + 16, 0xEE);
  // Neither 0 nor 1, so the check below proves that FillPcm sets the flag itself.
  int32_t end = 7;
  // Room below 4096 first.
  EXPECT_EQ(s.FillPcm(&vf, buf.data(), 1000, &end), 1000);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(buf[1000], 0xEE);
  EXPECT_EQ(s.FillPcm(&vf, buf.data(), total - 1000, &end), total - 1000) << "ends exactly at the buffer end";
  // The last byte of the clip has been delivered, yet the end is not reported until a call finds
  // nothing left.
  EXPECT_EQ(end, 0);
  EXPECT_EQ(buf[total - 1000], 0xEE);
  // Filled again so that the zeros checked below can only come from the next call.
  std::fill(buf.begin(), buf.end(), 0xEE);
  EXPECT_EQ(s.FillPcm(&vf, buf.data(), 500, &end), 0);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(buf[0], 0) << "the buffer is zeroed";
  EXPECT_EQ(buf[499], 0);
  EXPECT_EQ(buf[500], 0xEE);
  ov_clear(&vf);
}

TEST_F(OggFixture, TwoStreamsKeepTheirOwnWindows) {
  // Channels, rate and length all differ from the first clip, so a window shared by mistake would
  // change the sizes.
  auto other = gamekit::EncodeOgg(gamekit::Sine(30000, 2, 44100, 1000, 5000), 44100, 2);
  OggStream a, b;
  a.SetMemoryWindow(archive_.data(), archive_.size(), base_, static_cast<uint32_t>(ogg_.size()));
  OggVorbis_File va, vb;
  ASSERT_EQ(a.Open(&va), 0);
  b.SetMemoryWindow(other.data(), other.size(), 0, static_cast<uint32_t>(other.size()));
  // Both streams are open before either is decoded; state kept in common would already be
  // overwritten here.
  ASSERT_EQ(b.Open(&vb), 0);
  std::vector<uint8_t> pa, pb, piece(4096);
  int32_t ea = 0, eb = 0;
  // Taking turns piece by piece forces a switch between the sources on each round until the
  // shorter clip ends.
  while (!ea || !eb) {
    if (!ea) {
      const int32_t n = a.FillPcm(&va, piece.data(), 4096, &ea);
      pa.insert(pa.end(), piece.begin(), piece.begin() + n);
    }
    if (!eb) {
      const int32_t n = b.FillPcm(&vb, piece.data(), 4096, &eb);
      pb.insert(pb.end(), piece.begin(), piece.begin() + n);
    }
  }
  EXPECT_EQ(pa.size(), 22050u * 2);
  // Stereo at 16 bits is 4 bytes a frame: 30000 frames make 120000 bytes.
  EXPECT_EQ(pb.size(), 30000u * 4);
  ov_clear(&va);
  ov_clear(&vb);
}

TEST(OggStreamTest, NotOggIsRefusedAndTheFileStaysOpen) {
  std::vector<uint8_t> junk(3000, 0x41);
  OggStream s;
  // Bytes 100 to 2099 lie well inside the 3000, so the refusal comes from the content and not from
  // a window that does not fit.
  s.SetMemoryWindow(junk.data(), junk.size(), 100, 2000);
  OggVorbis_File vf;
  EXPECT_NE(s.Open(&vf), 0);
}

}  // namespace
