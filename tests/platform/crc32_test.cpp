#include "platform/crc32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace plat {
namespace {

// The check value of the format, the empty input, and a long run summed whole, in pieces of every
// length around the eight bytes taken at once, and byte by byte.
TEST(Crc32, KnownValuesAndPiecesAgree) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
  std::vector<uint8_t> data(1000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + (i >> 3));
  const uint32_t whole = Crc32(data.data(), data.size());
  uint32_t bytewise = 0;
  for (uint8_t b : data) bytewise = Crc32(&b, 1, bytewise);
  EXPECT_EQ(bytewise, whole);
  for (size_t piece = 1; piece <= 17; ++piece) {
    uint32_t crc = 0;
    for (size_t at = 0; at < data.size(); at += piece) crc = Crc32(data.data() + at, std::min(piece, data.size() - at), crc);
    EXPECT_EQ(crc, whole) << piece;
  }
}

}  // namespace
}  // namespace plat
