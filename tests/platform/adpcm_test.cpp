// The MS-ADPCM decoder against files and decodes made by sox, and on hand-made blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/adpcm.h"
#include "platform/wav.h"

namespace plat {
namespace {

// GAME_TEST_DATA replaces the default root. Without it the path is relative, so the tests must run
// from the directory that holds tests/data.
std::string DataPath(const std::string& name) {
  const char* root = std::getenv("GAME_TEST_DATA");
  return std::string(root ? root : "tests/data") + "/sound/" + name;
}

// A file that cannot be opened gives an empty vector and no error, so the caller has to check for
// that.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The standard extension: samples per block, 7 coefficient pairs.
std::vector<uint8_t> Extension(uint16_t samples_per_block) {
  const int16_t coef[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
  std::vector<uint8_t> e = {static_cast<uint8_t>(samples_per_block), static_cast<uint8_t>(samples_per_block >> 8), 7, 0};
  // Each coefficient goes in low byte first: -256 is 0xFF00 and becomes 00 FF. With the 4 bytes
  // before them the 14 values make 32 bytes.
  for (int16_t c : coef) {
    e.push_back(static_cast<uint8_t>(c));
    e.push_back(static_cast<uint8_t>(static_cast<uint16_t>(c) >> 8));
  }
  return e;
}

class AdpcmSoxTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AdpcmSoxTest, DecodesToWhatSoxDecodes) {
  const std::string name = GetParam();
  WavReader wav;
  ASSERT_TRUE(wav.OpenFile(DataPath(name + ".wav")));
  ASSERT_EQ(wav.Codec(), WavCodec::kMsAdpcm);
  const std::vector<uint8_t> ref = ReadAll(DataPath(name + ".sox.raw"));
  ASSERT_FALSE(ref.empty());

  std::vector<uint8_t> src(wav.DataSize());
  ASSERT_EQ(wav.Read(src.data(), src.size()), src.size());
  const MsAdpcmDecoder& dec = wav.Adpcm();
  EXPECT_EQ(dec.DecodedSize(src.size()), ref.size());

  // The spare 4,096 bytes keep the destination from limiting the result, so a decoder that gave
  // too much would fail the size check.
  std::vector<uint8_t> whole(ref.size() + 4096);
  size_t used = 0;
  const size_t n = dec.Convert(src.data(), src.size(), whole.data(), whole.size(), true, &used);
  ASSERT_EQ(n, ref.size());
  EXPECT_EQ(used, src.size());
  for (size_t i = 0; i + 1 < n; i += 2) {
    const int a = static_cast<int16_t>(whole[i] | whole[i + 1] << 8);
    const int b = static_cast<int16_t>(ref[i] | ref[i + 1] << 8);
    ASSERT_NEAR(a, b, 1) << "sample " << i / 2;
  }

  // Streamed: source read in pieces of 1,000 bytes, the unconverted tail carried to the front,
  // output into a small destination: the same bytes.
  std::vector<uint8_t> streamed, piece(1000 + dec.BlockAlign()), out(dec.BlockPcmBytes() + 1000);
  // have counts the bytes waiting at the front of piece, pos the source bytes already taken. out
  // has room for more than one decoded block, so a whole block in piece can be converted on each
  // pass.
  size_t have = 0, pos = 0;
  for (;;) {
    const size_t take = std::min<size_t>(piece.size() - have, src.size() - pos);
    std::copy_n(src.begin() + pos, take, piece.begin() + have);
    pos += take;
    have += take;
    // last means the source is used up, not that all of it is converted: if out filled first, more
    // passes run with take at 0.
    const bool last = pos == src.size();
    size_t u = 0;
    const size_t got = dec.Convert(piece.data(), have, out.data(), out.size(), last, &u);
    // Before the end each pass has to consume something, or the loop would spin forever.
    ASSERT_TRUE(u > 0 || last) << "no progress at " << pos;
    streamed.insert(streamed.end(), out.begin(), out.begin() + got);
    std::copy(piece.begin() + u, piece.begin() + have, piece.begin());
    have -= u;
    if (last && (have == 0 || got == 0)) break;
  }
  EXPECT_EQ(have, 0u);
  // This compares with the decoder's own one-call output, so it is exact, without the tolerance of
  // 1 allowed against sox.
  EXPECT_TRUE(streamed == std::vector<uint8_t>(whole.begin(), whole.begin() + n));
}

INSTANTIATE_TEST_SUITE_P(Files, AdpcmSoxTest, ::testing::Values("adpcm_mono", "adpcm_stereo"));

TEST(AdpcmTest, HandMadeBlockDecodesHeaderThenCodesHighNibbleFirst) {
  MsAdpcmDecoder dec;
  const auto ext = Extension(8);
  ASSERT_TRUE(dec.Init(1, 10, ext.data(), ext.size()));  // 7 header bytes + 3 code bytes = 8 frames
  // predictor 0 (256, 0): each sample = previous + code x delta; delta 16 stays 16.
  const uint8_t block[10] = {0, 16, 0, 100, 0, 50, 0, 0x10, 0x1F, 0x00};
  // The header holds delta 16, then the newer sample 100, then the older 50, and the older comes
  // out first. Codes 1, 0, 1, F, 0, 0 follow: 100 + 16 = 116, 116, 132, then F is -1 and gives
  // 116, which stays.
  int16_t pcm[8] = {};
  ASSERT_EQ(dec.DecodeBlock(block, 10, pcm), 8u);
  const int16_t want[8] = {50, 100, 116, 116, 132, 116, 116, 116};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pcm[i], want[i]) << i;

  // A short block gives the frames its codes hold; one without a whole header gives none.
  EXPECT_EQ(dec.FramesInBlock(8), 4u);
  EXPECT_EQ(dec.FramesInBlock(7), 2u);
  EXPECT_EQ(dec.FramesInBlock(6), 0u);
  // Three whole blocks of 8 frames and an 8-byte tail of 4 frames make 28 frames, or 56 bytes of
  // mono.
  EXPECT_EQ(dec.DecodedSize(10 * 3 + 8), (3 * 8 + 4) * 2u);
}

TEST(AdpcmTest, PredictorOutsideTheTableGivesSilence) {
  MsAdpcmDecoder dec;
  const auto ext = Extension(8);
  ASSERT_TRUE(dec.Init(1, 10, ext.data(), ext.size()));
  // Seven pairs have indexes 0 to 6, so 7 is the first one outside. The header samples 100 and 50
  // must be silenced too.
  const uint8_t block[10] = {7, 16, 0, 100, 0, 50, 0, 0x77, 0x77, 0x77};
  int16_t pcm[8];
  // Starting from 1 shows that the decoder writes the zeros itself.
  std::fill(std::begin(pcm), std::end(pcm), int16_t{1});
  ASSERT_EQ(dec.DecodeBlock(block, 10, pcm), 8u);
  for (int16_t s : pcm) EXPECT_EQ(s, 0);
}

TEST(AdpcmTest, ConvertTakesWholeBlocksThatFitAndTheShortOneOnlyAtTheEnd) {
  MsAdpcmDecoder dec;
  const auto ext = Extension(8);
  ASSERT_TRUE(dec.Init(1, 10, ext.data(), ext.size()));
  std::vector<uint8_t> src(35, 0);  // 3 blocks + 5 bytes (too short for a header)
  std::vector<uint8_t> dst(100);
  size_t used = 0;
  EXPECT_EQ(dec.Convert(src.data(), 35, dst.data(), 40, false, &used), 32u);  // 2 blocks fit in 40
  EXPECT_EQ(used, 20u);
  EXPECT_EQ(dec.Convert(src.data(), 35, dst.data(), 100, false, &used), 48u);
  EXPECT_EQ(used, 30u);
  src.resize(38);  // now the tail holds a header and one code byte
  // Without the final flag the 8-byte tail stays unconsumed, since more source could still
  // complete the block.
  EXPECT_EQ(dec.Convert(src.data(), 38, dst.data(), 100, false, &used), 48u);
  EXPECT_EQ(used, 30u);
  EXPECT_EQ(dec.Convert(src.data(), 38, dst.data(), 100, true, &used), 48u + 8u);
  EXPECT_EQ(used, 38u);
}

TEST(AdpcmTest, InitRefusesUnusableLayouts) {
  const auto ok = Extension(8);
  auto no_coef = ok;
  no_coef[2] = 0;
  auto short_table = ok;
  // 20 bytes hold 4 of the 7 pairs that the count still declares.
  short_table.resize(20);
  struct Case {
    uint16_t channels, align;
    std::vector<uint8_t> ext;
    bool valid;
  } cases[] = {
      {1, 10, ok, true},           {2, 17, Extension(3), true}, {3, 30, ok, false},
      {1, 7, Extension(2), false}, {1, 10, Extension(9), false}, {1, 10, Extension(1), false},
      {1, 10, no_coef, false},     {1, 10, short_table, false},  {1, 10, {}, false},
  };
  // Mono with align 10 has room for 2 + 3 x 2 = 8 frames, so 9 is refused, as is 1, fewer than the
  // two header samples. Stereo with align 17 could hold 5, and declaring 3 is accepted.
  for (const auto& c : cases) {
    MsAdpcmDecoder dec;
    EXPECT_EQ(dec.Init(c.channels, c.align, c.ext.data(), c.ext.size()), c.valid)
        << c.channels << " ch, align " << c.align << ", ext " << c.ext.size();
  }
}

}  // namespace
}  // namespace plat
