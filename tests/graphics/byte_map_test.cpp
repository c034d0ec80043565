// Byte tables over runs of bytes: the AVX2 path (rows of the table left out when they are zero,
// the first and the last rows taken as one compare when they are 255) and the plain one against table[src],
// for rule tables of every step and for tables of every shape, at lengths around the 32-byte step.
#include "platform/byte_map.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/rule_wipe.h"

namespace {

using plat::MapBytes;
using plat::SetWideByteMap;

TEST(ByteMap, BothPathsGiveTheTableOfEveryByte) {
  std::mt19937 rng(9);
  std::vector<std::vector<uint8_t>> tables;
  for (int32_t step = 0; step < 16; ++step) {
    tables.emplace_back(256);
    RuleAlphaTable(tables.back().data(), 24, 16, step);
    tables.emplace_back(256);  // the other way round: the first rows all 255
    for (int v = 0; v < 256; ++v) tables.back()[v] = uint8_t(255 - tables[tables.size() - 2][v]);
  }
  tables.emplace_back(256);
  RuleAlphaTable(tables.back().data(), 24, 0, 0);  // all zero
  tables.emplace_back(256, 255);                    // all 255
  for (int shape = 0; shape < 6; ++shape) {
    std::vector<uint8_t> t(256);
    for (int v = 0; v < 256; ++v) {
      const uint32_t r = rng();
      t[v] = shape == 0 ? uint8_t(r) : shape == 1 ? uint8_t(v < 200 ? 0 : r) : shape == 2 ? uint8_t(v > 47 ? 255 : r)
           : shape == 3 ? uint8_t((v / 16) % 2 ? 0 : 255) : shape == 4 ? uint8_t(v == 255 ? 1 : 0) : uint8_t(255 - v);
    }
    tables.push_back(t);
  }
  for (bool wide : {true, false}) {
    SetWideByteMap(wide);
    for (size_t n : {0, 1, 31, 32, 33, 95, 800, 1001}) {
      std::vector<uint8_t> src(n);
      for (size_t i = 0; i < n; ++i) src[i] = i < 256 ? uint8_t(i) : uint8_t(rng());
      for (size_t k = 0; k < tables.size(); ++k) {
        std::vector<uint8_t> out(n + 1, 0xAA);
        MapBytes(out.data(), src.data(), n, tables[k].data());
        for (size_t i = 0; i < n; ++i) {
          ASSERT_EQ(out[i], tables[k][src[i]]) << "wide " << wide << " n " << n << " table " << k << " at " << i;
        }
        EXPECT_EQ(out[n], 0xAA);
        std::vector<uint8_t> same = src;  // in place
        MapBytes(same.data(), same.data(), n, tables[k].data());
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(same[i], tables[k][src[i]]);
      }
    }
  }
  SetWideByteMap(true);
}

}  // namespace
