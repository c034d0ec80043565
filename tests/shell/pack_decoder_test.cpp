#include "shell/pack_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gamekit/pack_encoder.h"
#include "gamekit/pack_reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Decoded {
  PackResult result;
  Bytes out;
};

// Decodes into a destination of exactly the room given (heap, so ASan sees any overrun).
Decoded DecodeWith(const Bytes& src, uint32_t word, size_t room) {
  Decoded d;
  d.out.assign(room, 0xEE);
  Bytes source = src;  // exact-size copy: a read past it is a heap overflow
  PackDecoder dec;
  dec.Set(source.empty() ? nullptr : source.data(), source.size(),
          d.out.empty() ? nullptr : d.out.data(), d.out.size(), word);
  d.result = dec.Decode();
  return d;
}

Decoded DecodeWith(const Bytes& src, uint32_t word) { return DecodeWith(src, word, PackedSize(word)); }

TEST(PackDecoder, SizeWordSelectsPackingAndMaskedSize) {
  EXPECT_EQ(PackedSize(0x80000005u), 5u);
  EXPECT_EQ(PackedSize(0xFFFFFFFFu), 0x7FFFFFFFu);
  EXPECT_EQ(PackedSize(0x40000007u), 7u);
  EXPECT_EQ(PackedSize(0x7FFFFFFFu), 0x3FFFFFFFu);
  EXPECT_EQ(PackedSize(0x3FFFFFFFu), 0x3FFFFFFFu);
}

TEST(PackDecoder, HandMadeStreams) {
  struct Case {
    const char* name;
    Bytes src;
    uint32_t word;
    Bytes want;
    PackResult result;
  };
  const Case cases[] = {
      // A reference to 4078, length 3, at the very start: three zero bytes from the fresh ring.
      {"ref_at_start", {0x00, 0xEE, 0xF0}, 3, {0, 0, 0}, PackResult::Ok},
      // Literals "AB", then a reference to 4078 of length 6: overlaps what it produces.
      {"overlap", {0x03, 'A', 'B', 0xEE, 0xF3}, 8, {'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B'},
       PackResult::Ok},
      // A reference of 18 bytes with only 2 left: stops exactly at the size.
      {"ref_past_size", {0x01, 'x', 0xEE, 0xFF}, 3, {'x', 'x', 'x'}, PackResult::Ok},
      {"rle_example", {3, 0x41, 0, 2, 0x42, 0x43}, 0x80000005u, {'A', 'A', 'A', 'B', 'C'},
       PackResult::Ok},
      // The last run passes the size: clipped at the size, reported.
      {"rle_last_run_clipped", {2, 'a', 9, 'b'}, 0x80000004u, {'a', 'a', 'b', 'b'},
       PackResult::Overlong},
      {"rle_literals_clipped", {0, 4, 'p', 'q', 'r', 's'}, 0x80000002u, {'p', 'q'},
       PackResult::Overlong},
      {"stored", {1, 2, 3}, 0x40000003u, {1, 2, 3}, PackResult::Ok},
      {"stored_trailing", {1, 2, 3, 4}, 0x40000003u, {1, 2, 3}, PackResult::Overlong},
      {"lzss_trailing", {0xFF, 'a', 'z'}, 1, {'a'}, PackResult::Overlong},
      {"lzss_size0", {}, 0, {}, PackResult::Ok},
      {"rle_size0", {}, 0x80000000u, {}, PackResult::Ok},
      // Truncated streams: what was there, then zeros.
      {"stored_short", {7, 8}, 0x40000004u, {7, 8, 0, 0}, PackResult::Truncated},
      {"lzss_no_flag", {}, 2, {0, 0}, PackResult::Truncated},
      {"lzss_half_ref", {0x01, 'k', 0xEE}, 4, {'k', 0, 0, 0}, PackResult::Truncated},
      {"lzss_missing_literal", {0xFF, 'a'}, 2, {'a', 0}, PackResult::Truncated},
      {"rle_half_run", {2, 'a', 3}, 0x80000004u, {'a', 'a', 0, 0}, PackResult::Truncated},
      {"rle_short_literals", {0, 5, 'a', 'b'}, 0x80000004u, {'a', 'b', 0, 0},
       PackResult::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d = DecodeWith(c.src, c.word);
    EXPECT_EQ(d.result, c.result);
    EXPECT_EQ(d.out, c.want);
  }
}

TEST(PackDecoder, TooSmallDestinationIsRefusedUntouched) {
  const Bytes stream = gamekit::EncodeLzss(reinterpret_cast<const uint8_t*>("abcabcabc"), 9);
  for (uint32_t word : {9u, 0x80000009u, 0x40000009u}) {
    Decoded d = DecodeWith(stream, word, 8);
    EXPECT_EQ(d.result, PackResult::NoRoom);
    EXPECT_EQ(d.out, Bytes(8, 0xEE));
  }
  // A huge size word against a small buffer (the flag-bit case of a damaged file).
  Decoded d = DecodeWith(stream, 0xFFFFFFFFu, 16);
  EXPECT_EQ(d.result, PackResult::NoRoom);
}

Bytes RandomBytes(size_t n, uint32_t seed, int alphabet) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng() % alphabet);
  return b;
}

// Text-like data with repeats at every distance up to beyond the window.
Bytes Structured(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b;
  const std::string words[] = {"alpha ", "beta ", "gamma, ", "delta\r\n", "\x82\xa0\x82\xa2 "};
  while (b.size() < n) {
    switch (rng() % 4) {
      case 0: {
        const std::string& w = words[rng() % 5];
        b.insert(b.end(), w.begin(), w.end());
        break;
      }
      case 1: b.insert(b.end(), 1 + rng() % 40, static_cast<uint8_t>(rng())); break;
      case 2:
        if (b.size() > 20) {
          size_t back = 1 + rng() % std::min<size_t>(b.size(), 5000);
          size_t len = 1 + rng() % 30;
          for (size_t k = 0; k < len; ++k) b.push_back(b[b.size() - back]);
        }
        break;
      default: b.push_back(static_cast<uint8_t>(rng())); break;
    }
  }
  b.resize(n);
  return b;
}

void ExpectRoundTrip(const Bytes& data) {
  for (auto mode : {gamekit::PackMode::Lzss, gamekit::PackMode::RunLength,
                    gamekit::PackMode::Stored}) {
    const Bytes packed = gamekit::Pack(mode, data);
    ASSERT_GE(packed.size(), 4u);
    const uint32_t word = packed[0] | packed[1] << 8 | packed[2] << 16 | uint32_t(packed[3]) << 24;
    ASSERT_EQ(PackedSize(word), data.size());
    Decoded d = DecodeWith(Bytes(packed.begin() + 4, packed.end()), word);
    EXPECT_EQ(d.result, PackResult::Ok) << "mode " << int(mode) << " size " << data.size();
    EXPECT_TRUE(d.out == data) << "mode " << int(mode) << " size " << data.size();
  }
}

TEST(PackDecoder, RoundTripsThroughTheEncoder) {
  uint32_t seed = 1;
  for (size_t n : {0u, 1u, 2u, 3u, 17u, 18u, 19u, 4095u, 4096u, 4097u, 10000u}) {
    SCOPED_TRACE(n);
    ExpectRoundTrip(RandomBytes(n, seed++, 256));
    ExpectRoundTrip(RandomBytes(n, seed++, 3));
    ExpectRoundTrip(Structured(n, seed++));
    ExpectRoundTrip(Bytes(n, 0));     // all zeros: matches in the fresh ring
    ExpectRoundTrip(Bytes(n, 0x5A));  // one long run: overlapping references
  }
}

TEST(PackDecoder, RoundTripOfOneMebibyte) {
  ExpectRoundTrip(Structured(1 << 20, 99));
}

TEST(PackDecoder, EncoderReallyCompresses) {
  const Bytes zeros(4096, 0);
  // Zeros come from the fresh ring at 18 bytes per two-byte reference.
  EXPECT_LT(gamekit::EncodeLzss(zeros.data(), zeros.size()).size(), 520u);
  // A run of another byte needs overlapping references to its own output.
  const Bytes run(4096, 0x5A);
  EXPECT_LT(gamekit::EncodeLzss(run.data(), run.size()).size(), 530u);
  const Bytes text = Structured(20000, 5);
  EXPECT_LT(gamekit::EncodeLzss(text.data(), text.size()).size(), text.size() * 3 / 4);
  EXPECT_LT(gamekit::EncodeRunLength(zeros.data(), zeros.size()).size(), 40u);
}

TEST(PackDecoder, LiteralOnlyStreamDecodes) {
  const Bytes data = Structured(21, 8);
  Decoded d = DecodeWith(gamekit::EncodeLzssLiterals(data.data(), data.size()),
                  static_cast<uint32_t>(data.size()));
  EXPECT_EQ(d.result, PackResult::Ok);
  EXPECT_EQ(d.out, data);
}

TEST(PackDecoder, EveryTruncationOfAStreamIsReported) {
  const Bytes data = Structured(3000, 77);
  for (auto mode : {gamekit::PackMode::Lzss, gamekit::PackMode::RunLength,
                    gamekit::PackMode::Stored}) {
    const Bytes packed = gamekit::Pack(mode, data);
    const uint32_t word = gamekit::PackWord(mode, static_cast<uint32_t>(data.size()));
    for (size_t cut = 4; cut < packed.size(); cut += 7) {
      Decoded d = DecodeWith(Bytes(packed.begin() + 4, packed.begin() + cut), word);
      ASSERT_EQ(d.result, PackResult::Truncated) << "mode " << int(mode) << " cut " << cut;
    }
  }
}

// Every LZSS stream below is decoded by the decoder and by the byte-at-a-time ring model, with
// the same result, output, bytes consumed and bytes produced: encoder output of every data set
// above, each cut short at many points, and hostile streams of random bytes whose references
// reach the ring's initial zeros, decoded to sizes on both sides of the decoder's wide path.
TEST(PackDecoder, LzssMatchesTheRingModelByteForByte) {
  std::vector<Bytes> data;
  uint32_t seed = 500;
  for (size_t n : {0u, 1u, 3u, 18u, 19u, 170u, 4095u, 4096u, 4097u, 10000u, 70000u}) {
    data.push_back(RandomBytes(n, seed++, 256));
    data.push_back(RandomBytes(n, seed++, 3));
    data.push_back(Structured(n, seed++));
    data.push_back(Bytes(n, 0));
    data.push_back(Bytes(n, 0x5A));
  }
  // Picture-like rows: flat runs of a 3-byte colour, rows repeating the one above.
  Bytes picture;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 300; ++x) {
      const uint8_t v = static_cast<uint8_t>(x < 100 ? 40 : x < 200 ? y : x + y / 8);
      picture.insert(picture.end(), {v, static_cast<uint8_t>(v / 2), 200});
    }
  }
  data.push_back(picture);

  struct Stream {
    Bytes src;
    size_t size;
  };
  std::vector<Stream> streams;
  for (const Bytes& d : data) {
    const Bytes packed = gamekit::EncodeLzss(d.data(), d.size());
    streams.push_back({packed, d.size()});
    streams.push_back({gamekit::EncodeLzssLiterals(d.data(), d.size()), d.size()});
    for (size_t cut = 0; cut < packed.size(); cut += 1 + packed.size() / 13) {
      streams.push_back({Bytes(packed.begin(), packed.begin() + cut), d.size()});
    }
    streams.push_back({packed, d.size() / 2});  // decoded to a shorter size: overlong
  }
  std::mt19937 rng(42);
  for (int i = 0; i < 300; ++i) {
    const Bytes src = RandomBytes(rng() % 600, rng(), i % 3 == 0 ? 4 : 256);
    streams.push_back({src, rng() % 5000});
  }

  for (size_t i = 0; i < streams.size(); ++i) {
    const Stream& s = streams[i];
    SCOPED_TRACE(::testing::Message() << "stream " << i << " of " << s.src.size()
                                      << " bytes to " << s.size);
    const gamekit::ReferenceDecode want =
        gamekit::ReferenceUnpackLzss(s.src.data(), s.src.size(), s.size);
    Bytes source = s.src;
    Bytes out(s.size, 0xEE);
    PackDecoder dec;
    dec.Set(source.empty() ? nullptr : source.data(), source.size(),
            out.empty() ? nullptr : out.data(), out.size(), static_cast<uint32_t>(s.size));
    ASSERT_EQ(dec.Decode(), want.result);
    ASSERT_EQ(dec.Consumed(), want.consumed);
    ASSERT_EQ(dec.Written(), want.written);
    ASSERT_TRUE(out == want.out);
  }
}

}  // namespace
